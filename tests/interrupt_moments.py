#!/usr/bin/env python3
"""Interrupts a run of a veltrix program at many moments and checks what the
interrupted run leaves behind.

usage: interrupt_moments.py PROGRAM MOLECULES_DIR [OPTION ...]
       interrupt_moments.py --molfile FILE --moments S,S,... PROGRAM [OPTION ...]
       interrupt_moments.py --molfile FILE --memory-limits MIB,MIB,... PROGRAM [OPTION ...]
       interrupt_moments.py --molfile FILE --battery-memory-limit MIB --small SMALL_MOLFILE PROGRAM

The molecule is made by joining two reference molecules of
MOLECULES_DIR/gdb17_200 with one bond (a search of about half a second in the
Release build); it is written into a scratch folder, never into the tree. One
uninterrupted run gives the length T of a run in processor time and its
index. Then SIGINT is sent at moments spread over start-up (the first
milliseconds), the enumeration and search (fractions of T) and the end of the
run, counted from the moment the program has its handler in place (read from
/proc: before that the dynamic loader, and in the sanitizer build the
sanitizer's own start-up, run no code of the program, and no program can
answer a signal there). The fractions of T are counted in the processor time
the program has used, so a loaded machine, which stretches a run's wall time
and not its processor time, moves no moment to another part of the run. Every
interrupted run must end with status 2 and the interrupt line, leave the
result file empty or absent, and leave a pathway file that the json module
reads whose duplicates save exactly what the reported index says (bonds - 1 -
index, or no duplicate while no index is known yet; with -pathway=0 a search
that keeps no pathway records may leave no duplicate at all), with the bonds removed
before the search listed as an uninterrupted run with pathway lists them. A
moment after the run has ended may find it finished: then its result must be
the uninterrupted one. Every moment before half of T must interrupt the run,
and every interrupted run must end within ANSWER_BOUND seconds of the signal
(a generous bound: the runs answer in milliseconds; it catches a search that
no longer looks at the signal, not a slow machine).

The second form takes a molecule whose search runs far longer than a test
may wait (a fixture of the tree, so nothing is skipped) and interrupts it
after each of the given processor seconds, deep inside the search where the
tables hold millions of entries. Every moment must interrupt the run and
pass the checks above that need no uninterrupted run: status, interrupt
line, empty result, a pathway that saves what the index says, the same
removed bonds at every moment, and the answer bound.

The third form runs that molecule under each of the given limits of the
address space (in MiB, set by this script before the program starts), which
the search outgrows: every run must end with status 3 and the out-of-memory
line on the console, name the molfile on standard error, leave the result
file empty and a pathway file that passes the checks of an interrupted run.

The fourth form runs the suite's exact battery over a list of a small
molecule of the tree, that molecule and the small one again, under a limit
the molecule outgrows: status 3, the out-of-memory line, the molecule named on
standard error, the small molecule's lines kept in the battery's result file
and nothing after them, and the molecule's pathway file readable.

Each OPTION goes to PROGRAM unchanged. Exits 0 when every moment passes, 1
otherwise, 77 when the reference molecules are absent (CTest: skipped).
"""
import json
import os
import re
import shutil
import resource
import signal
import subprocess
import sys
import tempfile
import time

PASSED, FAILED, SKIPPED = 0, 1, 77
JOINED = ("023.mol", "112.mol")
NAME = "joined"
INTERRUPT_STATUS = 2
INTERRUPT_LINE = re.compile(r"Interrupt signal received\. Lowest AI found: (-?\d+)\n")
OUT_OF_MEMORY_STATUS = 3
OUT_OF_MEMORY_LINE = re.compile(r"Out of memory\. Lowest AI found: (-?\d+)\n")
INDEX_LINE = re.compile(r" has assembly index: (-?\d+)")
# Seconds after the handler is in place: static set-up, the command line,
# reading the molfile.
START_UP_MOMENTS = (0.0, 0.001, 0.003, 0.01, 0.03)
# Fractions of the processor time of an uninterrupted run.
RUN_FRACTIONS = (0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.97, 1.0)
# A moment before this fraction of a run must find it still running.
MUST_INTERRUPT_BEFORE = 0.5


def molfile_blocks(path):
    lines = open(path).read().split("\n")
    atoms, bonds = int(lines[3][0:3]), int(lines[3][3:6])
    return lines[4:4 + atoms], lines[4 + atoms:4 + atoms + bonds]


def write_joined(folder, out_path):
    """Both molecules in one molfile, atom 1 of each joined by a single bond."""
    first_atoms, first_bonds = molfile_blocks(os.path.join(folder, JOINED[0]))
    second_atoms, second_bonds = molfile_blocks(os.path.join(folder, JOINED[1]))
    shift = len(first_atoms)
    bonds = list(first_bonds)
    for line in second_bonds:
        bonds.append("%3d%3d%s" % (int(line[0:3]) + shift, int(line[3:6]) + shift, line[6:]))
    bonds.append("%3d%3d  1  0  0  0  0" % (1, shift + 1))
    with open(out_path, "w") as f:
        f.write("joined\n  two reference molecules and one bond\n\n")
        f.write("%3d%3d  0  0  0  0  0  0  0  0999 V2000\n" % (shift + len(second_atoms), len(bonds)))
        for line in first_atoms + second_atoms + bonds:
            f.write(line + "\n")
        f.write("M  END\n")


SIGINT_BIT = 1 << (signal.SIGINT - 1)
# How long to wait for a started program to have its handler in place: only
# a guard against a program that never gets there.
HANDLER_WAIT = 600.0
# How often a run is looked at while waiting for a moment of processor time:
# the processor time in /proc moves in ticks of 10 ms.
POLL = 0.01
# Seconds an interrupted run may take from the signal to its end.
ANSWER_BOUND = 10.0
# Seconds a run under a memory limit may take to outgrow it before it is
# killed (and fails: its status is then -9).
LIMITED_RUN_TIMEOUT = 300


def handler_in_place(pid, program):
    """Whether process `pid` runs `program` (exec done) and catches SIGINT."""
    try:
        if os.path.realpath("/proc/%d/exe" % pid) != os.path.realpath(program):
            return False
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) & SIGINT_BIT)
    except OSError:
        pass
    return False


def processor_seconds(pid):
    """User and system time process `pid` has used so far, or None."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            # The fields after the command name (which ends at the last ')'):
            # state first, user and system ticks as the 12th and 13th.
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return None


def children_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def address_space_limit(memory_limit):
    """What a child runs before its program to limit its address space to
    `memory_limit` bytes; None (no limit) for None."""
    if memory_limit is None:
        return None

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (memory_limit, memory_limit))
    return limit


def interrupt_after(proc, program, moment=None, processor=None):
    """Sends SIGINT to `proc`, a run of `program`, `moment` seconds of wall
    time or `processor` seconds of its own processor time after its handler
    is in place; returns the time.monotonic() of the signal."""
    deadline = time.monotonic() + HANDLER_WAIT
    while not handler_in_place(proc.pid, program) and proc.poll() is None and time.monotonic() < deadline:
        # Finely: the start-up moments after it are milliseconds of wall
        # time.
        time.sleep(0.0002)
    if moment is not None:
        time.sleep(moment)
    else:
        since = processor_seconds(proc.pid)
        while proc.poll() is None and since is not None:
            used = processor_seconds(proc.pid)
            if used is None or used - since >= processor:
                break
            time.sleep(POLL)
    signalled = time.monotonic()
    try:
        proc.send_signal(signal.SIGINT)
    except ProcessLookupError:
        pass
    return signalled


def run(program, folder, options, moment=None, processor=None, memory_limit=None):
    """(status, console, answer) of one run, interrupted `moment` seconds of
    wall time or `processor` seconds of its own processor time after its
    handler is in place; answer is the seconds from the signal to the end of
    the run (0 without a signal). With `memory_limit`, the run's address
    space is limited to that many bytes."""
    for leftover in (NAME + "Out", NAME + "Pathway"):
        path = os.path.join(folder, leftover)
        if os.path.exists(path):
            os.remove(path)
    with tempfile.TemporaryFile() as console:
        proc = subprocess.Popen([program, NAME] + options, cwd=folder, stdout=console, stderr=subprocess.STDOUT,
                                preexec_fn=address_space_limit(memory_limit))
        signalled = None
        if moment is not None or processor is not None:
            signalled = interrupt_after(proc, program, moment, processor)
        try:
            # A run under a limit it no longer outgrows would otherwise go
            # on for as long as its search takes.
            proc.wait(timeout=None if memory_limit is None else LIMITED_RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        answer = time.monotonic() - signalled if signalled is not None else 0.0
        console.seek(0)
        return proc.returncode, console.read().decode(errors="replace"), answer


def read(folder, name):
    path = os.path.join(folder, name)
    return open(path).read() if os.path.exists(path) else None


def saved_by(pathway):
    return sum(len(step["Left"]) - 1 for step in pathway["duplicates"])


def check_interrupted(folder, console, reference, where, plain, answer_line=INTERRUPT_LINE):
    """Problems with what an interrupted run left, as a list of texts; an
    interrupt's unless `answer_line` is another."""
    problems = []
    line = answer_line.search(console)
    if not line:
        return [where + ": no %r line in %r" % (answer_line.pattern, console[-300:])]
    index = int(line.group(1))
    result = read(folder, NAME + "Out")
    if result:
        problems.append(where + ": the result file holds " + repr(result))
    text = read(folder, NAME + "Pathway")
    if text is None:
        return problems + [where + ": no pathway file"]
    try:
        pathway = json.loads(text)
    except ValueError as error:
        return problems + [where + ": the pathway file is not JSON (%s)" % error]
    saved = saved_by(pathway)
    if index < 0:
        if saved:
            problems.append(where + ": duplicates saving %d before any index" % saved)
        return problems
    bonds = sum(len(graph["Edges"]) for graph in pathway["file_graph"])
    if saved != bonds - 1 - index and not (plain and saved == 0):
        problems.append(where + ": index %d, but the duplicates save %d of %d bonds" % (index, saved, bonds))
    if reference["index"] is not None and index < reference["index"]:
        problems.append(where + ": index %d below the exact %d" % (index, reference["index"]))
    if reference["removed_edges"] is None:
        # The first interrupted run tells the rest what to list.
        reference["removed_edges"] = pathway["removed_edges"]
    if bonds == reference["bonds"] and pathway["removed_edges"] != reference["removed_edges"]:
        problems.append(where + ": removed_edges %s, not %s" % (pathway["removed_edges"], reference["removed_edges"]))
    return problems


def report(problems, moments, interrupted):
    for problem in problems:
        print(problem)
    print("moments: %d interrupted: %d problems: %d" % (moments, interrupted, len(problems)))
    return FAILED if problems else PASSED


def bond_count(molfile):
    return int(open(molfile).read().split("\n")[3][3:6])


def stop_long_search(molfile, program, options, runs, expected_status, answer_line, check_run):
    """Runs `program` on `molfile` once per (where, keywords of run()) of
    `runs`: each must end with `expected_status` and leave what
    check_interrupted expects with `answer_line`; check_run(where, console,
    answer) gives the problems of a run's own."""
    with tempfile.TemporaryDirectory(prefix="veltrix-interrupt-") as folder:
        shutil.copyfile(molfile, os.path.join(folder, NAME + ".mol"))
        reference = {"index": None, "removed_edges": None, "bonds": bond_count(molfile)}
        # The suite's stack branch and bound keeps no pathway records at all.
        plain = "-pathway=0" in options or "-algoType=2" in options
        problems, stopped = [], 0
        for where, how in runs:
            status, console, answer = run(program, folder, options, **how)
            if status != expected_status:
                problems.append(where + ": status %d (%s)" % (status, console[-300:]))
                continue
            stopped += 1
            problems += check_interrupted(folder, console, reference, where, plain, answer_line)
            line = answer_line.search(console)
            print("%s: index %s, answered in %.3f s" % (where, line.group(1) if line else "?", answer))
            problems += check_run(where, console, answer)
        return report(problems, len(runs), stopped)


def interrupt_long_search(molfile, moments, program, options):
    """The second form: SIGINT after each of `moments` processor seconds."""
    def answered_in_time(where, console, answer):
        return [where + ": answered %.1f s after the signal" % answer] if answer > ANSWER_BOUND else []
    runs = [("SIGINT after %.3f s of processor time" % p, {"processor": p}) for p in moments]
    return stop_long_search(molfile, program, options, runs, INTERRUPT_STATUS, INTERRUPT_LINE, answered_in_time)


def out_of_memory(molfile, limits, program, options):
    """The third form: a run under each of `limits` MiB of address space."""
    named = "%s: %s.mol: out of memory\n" % (os.path.basename(program), NAME)
    def molfile_named(where, console, answer):
        return [] if named in console else [where + ": no %r in %r" % (named, console[-300:])]
    runs = [("%d MiB of address space" % m, {"memory_limit": m << 20}) for m in limits]
    return stop_long_search(molfile, program, options, runs, OUT_OF_MEMORY_STATUS, OUT_OF_MEMORY_LINE,
                            molfile_named)


def battery_out_of_memory(molfile, limit, small, program):
    """The fourth form."""
    with tempfile.TemporaryDirectory(prefix="veltrix-memory-") as folder:
        os.makedirs(os.path.join(folder, "unitTests", "mol"))
        shutil.copyfile(small, os.path.join(folder, "unitTests", "mol", "small.mol"))
        shutil.copyfile(molfile, os.path.join(folder, "unitTests", "mol", "large.mol"))
        with open(os.path.join(folder, "list"), "w") as names:
            names.write("small\nlarge\nsmall\n")
        with tempfile.TemporaryFile() as console:
            try:
                status = subprocess.call(
                    [program, "list", "-runStrings=0", "-algoType=4", "-searchDepth=0"], cwd=folder, stdout=console,
                    stderr=subprocess.STDOUT, timeout=LIMITED_RUN_TIMEOUT,
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit << 20, limit << 20)))
            except subprocess.TimeoutExpired:
                status = -9
            console.seek(0)
            text = console.read().decode(errors="replace")
        problems = []
        if status != OUT_OF_MEMORY_STATUS:
            problems.append("status %d (%s)" % (status, text[-300:]))
        if not OUT_OF_MEMORY_LINE.search(text):
            problems.append("no out-of-memory line in %r" % text[-300:])
        named = "%s: unitTests/mol/large.mol: out of memory\n" % os.path.basename(program)
        if named not in text:
            problems.append("no %r in %r" % (named, text[-300:]))
        kept = re.sub(r"time to completion: \d+", "time to completion: T", read(folder, "listOut") or "")
        if kept != "small has assembly index: 3\ntime to completion: T\n":
            problems.append("the result file holds %r" % kept)
        try:
            json.loads(read(folder, "large") or "")
        except ValueError as error:
            problems.append("the pathway file of the large molecule is not JSON (%s)" % error)
        return report(problems, 1, 0 if problems else 1)


def main(argv):
    if len(argv) == 8 and argv[1] == "--molfile" and argv[3] == "--battery-memory-limit" and argv[5] == "--small":
        return battery_out_of_memory(argv[2], int(argv[4]), argv[6], os.path.abspath(argv[7]))
    if len(argv) >= 6 and argv[1] == "--molfile" and argv[3] == "--memory-limits":
        limits = [int(m) for m in argv[4].split(",")]
        return out_of_memory(argv[2], limits, os.path.abspath(argv[5]), argv[6:])
    if len(argv) >= 6 and argv[1] == "--molfile" and argv[3] == "--moments":
        moments = [float(m) for m in argv[4].split(",")]
        return interrupt_long_search(argv[2], moments, os.path.abspath(argv[5]), argv[6:])
    if len(argv) < 3:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return FAILED
    program, molecules, options = os.path.abspath(argv[1]), argv[2], argv[3:]
    source = os.path.join(molecules, "gdb17_200")
    if not all(os.path.exists(os.path.join(source, f)) for f in JOINED):
        print("reference molecules not found under " + molecules)
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="veltrix-interrupt-") as folder:
        write_joined(source, os.path.join(folder, NAME + ".mol"))
        plain = [o for o in options if not o.startswith("-pathway=")]
        started = time.monotonic()
        before = children_seconds()
        status, console, _ = run(program, folder, plain + ["-pathway=1"])
        length = children_seconds() - before
        wall = time.monotonic() - started
        result = read(folder, NAME + "Out") or ""
        found = INDEX_LINE.search(result)
        if status != 0 or not found:
            print("the uninterrupted run failed: status %d, result %r" % (status, result))
            return FAILED
        full = json.loads(read(folder, NAME + "Pathway"))
        reference = {"index": int(found.group(1)), "removed_edges": full["removed_edges"],
                     "bonds": sum(len(graph["Edges"]) for graph in full["file_graph"])}
        print("uninterrupted: index %d in %.3f s of processor time (%.3f s wall)" % (
            reference["index"], length, wall))

        # (wall seconds, processor seconds, whether the run must be interrupted)
        moments = [(m, None, m < MUST_INTERRUPT_BEFORE * length) for m in START_UP_MOMENTS]
        moments += [(None, f * length, f < MUST_INTERRUPT_BEFORE) for f in RUN_FRACTIONS]
        problems, interrupted = [], 0
        for moment, processor, must in moments:
            if moment is not None:
                where = "SIGINT at %.3f s" % moment
            else:
                where = "SIGINT after %.3f s of processor time" % processor
            status, console, answer = run(program, folder, options, moment, processor)
            if status == INTERRUPT_STATUS:
                interrupted += 1
                problems += check_interrupted(folder, console, reference, where, "-pathway=0" in options)
                if answer > ANSWER_BOUND:
                    problems.append(where + ": answered %.1f s after the signal" % answer)
            elif status == 0 and not must:
                if (read(folder, NAME + "Out") or "").split("time to completion")[0] != result.split(
                        "time to completion")[0]:
                    problems.append(where + ": finished with another result")
            else:
                problems.append(where + ": status %d (%s)" % (status, console[-300:]))
        return report(problems, len(moments), interrupted)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
