#!/usr/bin/env python3
"""Runs both programs with a console that goes away and checks that the files
and the status are those of the same run with its console written to a file.

usage: console_loss.py VELTRIX VELTRIX_SUITE DATA_DIR

DATA_DIR is the tree's tests/data. Each run of RUNS (veltrix, the suite's
graph algorithms 0 and 3, the battery, the string mode, and algorithm 0 with
a folder in the way of its pathway file, which says so on standard error)
is made in a scratch
folder of its own once with its console in a file, the reference, and then
once with each console of CONSOLES: a pipe into `head -c 100`, a pipe whose
reader has gone before the start, and standard input, output or error closed
(as `<&-`, `>&-`, `2>&-` in the shell). Every one must end with the
reference's status and leave the folder as the reference left it, file for
file (time figures blanked): with standard output closed, no console line in
`NAMEOut`; through a pipe that closes, every file written. The pipe into
`head` holds one page, so a console longer than that page and the 100 bytes
head reads is still being written once head has gone (the fixtures print
several KB; a run that prints too little to test that fails). A last table
interrupts a long search (tests/data/lipids) with SIGINT with standard output
closed and through a pipe that closes: status 2, an empty result file and a
pathway file that the json module reads.

Exits 0 when every run passes, 1 otherwise.
"""
import fcntl
import json
import os
import re
import subprocess
import sys
import tempfile

# Without leaving a compiled copy of it in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from interrupt_moments import interrupt_after  # noqa: E402

PASSED, FAILED = 0, 1
# What `head -c` keeps of the console, and the room asked for the pipe into
# it: one page, the least a pipe holds.
HEAD_BYTES = 100
PIPE_BYTES = 4096
# A hang becomes a failure after this many seconds.
RUN_TIMEOUT = 300
INTERRUPT_STATUS = 2
# Processor seconds of the long search before its SIGINT.
INTERRUPT_AFTER = 0.5
TIME_FIGURE = re.compile(rb"(time to completion: |time: )[0-9]+")

MOLFILE = "console/long_console_chain.mol"
STRINGS = "console/long_console_strings.txt"
LONG_SEARCH = "lipids/ethanolamine_4_5.mol"


def lay_molecule(data, folder, name="chain"):
    os.symlink(os.path.join(data, MOLFILE), os.path.join(folder, name + ".mol"))


def lay_battery(data, folder):
    os.makedirs(os.path.join(folder, "unitTests", "mol"))
    lay_molecule(data, os.path.join(folder, "unitTests", "mol"))
    with open(os.path.join(folder, "list"), "w") as names:
        names.write("chain\n")


def lay_strings(data, folder):
    os.symlink(os.path.join(data, STRINGS), os.path.join(folder, "strings"))
    os.mkdir(os.path.join(folder, "stringPathways"))


def lay_blocked_pathway(data, folder):
    """The molecule, and a folder where its pathway file would go: a message
    on standard error and status 1."""
    lay_molecule(data, folder)
    os.mkdir(os.path.join(folder, "chainPathway"))


# (what, program, arguments, how the scratch folder is laid out)
RUNS = [
    ("veltrix", "veltrix", ["chain"], lay_molecule),
    ("suite algorithm 0", "suite", ["chain", "-runStrings=0", "-algoType=0"], lay_molecule),
    ("suite algorithm 3", "suite", ["chain", "-runStrings=0", "-algoType=3"], lay_molecule),
    ("battery", "suite", ["list", "-runStrings=0", "-algoType=4"], lay_battery),
    ("string mode", "suite", ["strings"], lay_strings),
    ("suite algorithm 0, pathway file blocked", "suite", ["chain", "-runStrings=0", "-algoType=0"],
     lay_blocked_pathway),
]

# (what, how standard output and error go: "pipe" into head -c, "gone" into
# a pipe without a reader, or a shell redirection of a file or a closing)
CONSOLES = [
    ("| head -c 100", "pipe"),
    ("2>&1 | head -c 100", "pipe and errors"),
    ("a pipe whose reader has gone", "gone"),
    (">&-", ">&-"),
    ("2>&-", "2>&-"),
    (">&- 2>&-", ">&- 2>&-"),
    ("<&-", "<&-"),
]

# The searches that open their files before a long search, and the consoles
# that go away during it.
INTERRUPTED_RUNS = [
    ("veltrix", "veltrix", []),
    ("suite algorithm 0", "suite", ["-runStrings=0", "-algoType=0"]),
    ("suite algorithm 3", "suite", ["-runStrings=0", "-algoType=3"]),
]
INTERRUPTED_CONSOLES = [(">&-", ">&-"), ("| head -c 100", "pipe"), ("a pipe whose reader has gone", "gone")]


def one_page_pipe():
    """(reader, writer, the bytes the pipe holds)."""
    reader, writer = os.pipe()
    return reader, writer, fcntl.fcntl(writer, fcntl.F_SETPIPE_SZ, PIPE_BYTES)


def start(command, folder, console, log):
    """(the run of `command` in `folder` with its console as `console` says,
    head reading it or None); a redirection goes through the shell, which
    execs the program in its place. `log` takes what is not piped."""
    if console == "file":
        return subprocess.Popen(command, cwd=folder, stdout=log, stderr=log), None
    if console not in ("pipe", "pipe and errors", "gone"):
        return subprocess.Popen(["sh", "-c", 'exec "$@" ' + console, "sh"] + command, cwd=folder, stdout=log,
                                stderr=log), None
    reader, writer, _ = one_page_pipe()
    head = None
    if console != "gone":
        head = subprocess.Popen(["head", "-c", str(HEAD_BYTES)], stdin=reader, stdout=subprocess.PIPE)
    os.close(reader)
    errors = writer if console == "pipe and errors" else log
    run = subprocess.Popen(command, cwd=folder, stdout=writer, stderr=errors)
    os.close(writer)
    return run, head


def finish(run, head):
    """(the run's status, the bytes head kept or None)."""
    try:
        run.wait(timeout=RUN_TIMEOUT)
    except subprocess.TimeoutExpired:
        run.kill()
        run.wait()
    kept = head.communicate(timeout=RUN_TIMEOUT)[0] if head else None
    return run.returncode, kept


def folder_contents(folder):
    """Every file and folder under `folder`: path -> contents with the time
    figures blanked (None for a folder), links as their path."""
    contents = {}
    for top, folders, files in os.walk(folder):
        for name in folders:
            contents[os.path.relpath(os.path.join(top, name), folder)] = None
        for name in files:
            path = os.path.join(top, name)
            if os.path.islink(path):
                contents[os.path.relpath(path, folder)] = "-> " + os.readlink(path)
            else:
                with open(path, "rb") as f:
                    contents[os.path.relpath(path, folder)] = TIME_FIGURE.sub(rb"\1T", f.read())
    return contents


# Differences reported of one run; the rest are counted.
SHOWN_DIFFERENCES = 3


def differences(got, want):
    problems = []
    for path in sorted(set(got) | set(want)):
        if path not in got:
            problems.append("no " + path)
        elif path not in want:
            problems.append("a stray " + path)
        elif got[path] != want[path]:
            problems.append("%s holds %r, not %r" % (path, (got[path] or b"")[:200], (want[path] or b"")[:200]))
    if len(problems) > SHOWN_DIFFERENCES:
        problems[SHOWN_DIFFERENCES:] = ["and %d more files" % (len(problems) - SHOWN_DIFFERENCES)]
    return problems


def run_in_scratch(command, lay_out, data, console):
    """(status, console bytes of a file run or head's, folder contents)."""
    with tempfile.TemporaryDirectory(prefix="veltrix-console-") as folder, tempfile.TemporaryFile() as log:
        lay_out(data, folder)
        status, kept = finish(*start(command, folder, console, log))
        log.seek(0)
        return status, kept if kept is not None else log.read(), folder_contents(folder)


def console_table(programs, data):
    problems = []
    reader, writer, room = one_page_pipe()
    os.close(reader)
    os.close(writer)
    for what, program, arguments, lay_out in RUNS:
        command = [programs[program]] + arguments
        status, console, contents = run_in_scratch(command, lay_out, data, "file")
        print("%s: status %d, %d bytes of console, %d files and folders" % (what, status, len(console),
                                                                            len(contents)))
        if len(console) <= room + HEAD_BYTES:
            problems.append("%s: only %d bytes of console, too few to outlast head" % (what, len(console)))
        for label, console_kind in CONSOLES:
            where = "%s %s" % (what, label)
            got_status, kept, got = run_in_scratch(command, lay_out, data, console_kind)
            if got_status != status:
                problems.append("%s: status %d, not %d" % (where, got_status, status))
            problems += [where + ": " + p for p in differences(got, contents)]
            if console_kind.startswith("pipe") and len(kept) != HEAD_BYTES:
                problems.append("%s: head kept %d bytes" % (where, len(kept)))
    return problems


def interrupted(program, arguments, data, console):
    """Problems of one run of the long search interrupted after
    INTERRUPT_AFTER processor seconds."""
    with tempfile.TemporaryDirectory(prefix="veltrix-console-") as folder, tempfile.TemporaryFile() as log:
        os.symlink(os.path.join(data, LONG_SEARCH), os.path.join(folder, "long.mol"))
        run, head = start([program, "long"] + arguments, folder, console, log)
        interrupt_after(run, program, processor=INTERRUPT_AFTER)
        status, _ = finish(run, head)
        problems = [] if status == INTERRUPT_STATUS else ["status %d, not %d" % (status, INTERRUPT_STATUS)]
        result = os.path.join(folder, "longOut")
        if os.path.exists(result) and os.path.getsize(result):
            problems.append("longOut holds %r" % open(result, "rb").read()[:200])
        try:
            json.load(open(os.path.join(folder, "longPathway")))
        except (OSError, ValueError) as error:
            problems.append("no readable pathway file (%s)" % error)
        return problems


def interrupt_table(programs, data):
    problems = []
    for what, program, arguments in INTERRUPTED_RUNS:
        for label, console_kind in INTERRUPTED_CONSOLES:
            where = "%s %s, interrupted" % (what, label)
            found = interrupted(programs[program], arguments, data, console_kind)
            print("%s: %s" % (where, "; ".join(found) or "passed"))
            problems += [where + ": " + p for p in found]
    return problems


def main(argv):
    if len(argv) != 4:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return FAILED
    programs = {"veltrix": os.path.abspath(argv[1]), "suite": os.path.abspath(argv[2])}
    data = os.path.abspath(argv[3])
    problems = console_table(programs, data) + interrupt_table(programs, data)
    for problem in problems:
        print(problem)
    runs = len(RUNS) * (1 + len(CONSOLES)) + len(INTERRUPTED_RUNS) * len(INTERRUPTED_CONSOLES)
    print("runs: %d problems: %d" % (runs, len(problems)))
    return FAILED if problems else PASSED


if __name__ == "__main__":
    sys.exit(main(sys.argv))
