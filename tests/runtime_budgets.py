#!/usr/bin/env python3
"""Gives every search that reads -runTime a small budget on an input that
outlasts it, and checks that the run stops where the row says and writes
what a stopped run writes.

usage: runtime_budgets.py [--memory-limit MIB] [--resident-limit MIB] VELTRIX SUITE TREE

TREE is the top of the checkout (the lipid fixtures and the examples are read
from it). The inputs are made in a scratch folder: a 100-bond lipid with its
hydrogens (tests/data/lipids/make_lipid.py), whose root enumeration alone
outlasts the budget in every exact search; the 63-bond lipid of the tree,
whose root enumeration ends long before its search does; and a strings file
whose first line, 30000 characters of a and b, outlasts the budget in the
exact string search.

The rows "among the root's pairs" take their budget from a first run of the
same search, ended at its first improvement below the root's index (the
progress line printed once the root's enumeration is over): its processor
time, half as much again, and a second. So the stop comes among the root's
pairs on a slow machine or build as on a fast one, and the row checks that
it did: the stopped run must have printed such a line. The exact searches
on the 100-bond lipid must have printed none (the stop came in the root's
enumeration).

Each row must end with status 0 within STOPPED_WITHIN times its budget of
processor time (a coarse bound: a stopped search ends in milliseconds; it
catches a search that no longer looks at the clock, and a run that passes
it is ended there), have reached its budget (or the row tests nothing), and
leave:

- a graph search: the result lines with an index no larger than the bonds
  less 1, and, where the search writes one, a pathway file whose duplicates
  save exactly what the index says;
- the battery, over the lipid and a small molecule: the lipid's lines as
  above and 2147483647 for the small molecule, begun after the budget of the
  whole list was spent;
- string algorithms 0 and 4: the long line's best index, and the length less
  1 for the line after it.

How far past its budget each search ends is a figure of bench/, not of this
test: bench/budget_overruns.py.

With --memory-limit, every run's address space is limited to MIB. Not for
the sanitizer build, whose runtime reserves terabytes of address space at
its start. With --resident-limit, the resident memory of every run is
watched, and a run that holds more than MIB is ended and fails. Both keep a
search that ignores its budget from taking the machine's memory (the rows
stop at a few hundred MiB).

Exits 0 when every row passes, 1 otherwise.
"""
import json
import math
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The helpers of the interrupt tests, without leaving compiled copies in the
# source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from interrupt_moments import address_space_limit, bond_count, children_seconds, read, saved_by  # noqa: E402

PASSED, FAILED = 0, 1
# A run that has not stopped after this many times its budget of processor
# time never will; it is ended at that bound.
STOPPED_WITHIN = 10
# Far past any budget here, in wall time: a run that waits for something is
# ended.
RUN_TIMEOUT = 300
# How often the resident memory of a run is looked at, in seconds.
RESIDENT_POLL = 0.05
NO_INDEX_YET = 2147483647
MIB = 1024 * 1024

LIPID = "lipid100"
ETHANOLAMINE = "ethanolamine_4_5"
SMALL = "propanoic_acid"
STRINGS = "strings.txt"
LONG_LINE_LENGTH = 30000
SHORT_LINE = "abcabc"

RESULT = re.compile(r"(.*) has assembly index: (-?\d+)\ntime to completion: \d+\n")
# The line of each improvement: processor ticks (microseconds) since the
# search started, and the index.
PROGRESS = re.compile(r"time: (\d+) min AI found so far: (-?\d+)$", re.M)

# Where a row's stop must come: in the root's enumeration, among the root's
# pairs (the budget then taken from a first run), or anywhere.
IN_ROOT_ENUMERATION, AMONG_ROOT_PAIRS, ANYWHERE = "root enumeration", "root's pairs", None
# The budget of a row among the root's pairs: the processor time of its first
# run's first improvement times PAIRS_BUDGET_FACTOR, and PAIRS_BUDGET_MARGIN
# seconds more; that run is given PROBE_BUDGET seconds at the most.
PAIRS_BUDGET_FACTOR = 1.5
PAIRS_BUDGET_MARGIN = 1.0
PROBE_BUDGET = 120.0

GRAPH = ["-runStrings=0"]
# name, program, options, input, budget in seconds (None: from a first run),
# whether a pathway file is written, where the stop comes
ROWS = (
    ("veltrix", "veltrix", [], LIPID, 1.5, True, IN_ROOT_ENUMERATION),
    ("veltrix among the root's pairs", "veltrix", [], ETHANOLAMINE, None, True, AMONG_ROOT_PAIRS),
    ("suite 0", "suite", GRAPH + ["-algoType=0"], LIPID, 1.5, True, IN_ROOT_ENUMERATION),
    ("suite 0 among the root's pairs", "suite", GRAPH + ["-algoType=0"], ETHANOLAMINE, None, True, AMONG_ROOT_PAIRS),
    ("suite 1", "suite", GRAPH + ["-algoType=1"], LIPID, 1.5, True, ANYWHERE),
    ("suite 2", "suite", GRAPH + ["-algoType=2"], LIPID, 1.5, False, IN_ROOT_ENUMERATION),
    ("suite 3", "suite", GRAPH + ["-algoType=3"], LIPID, 1.5, True, IN_ROOT_ENUMERATION),
    ("battery", "suite", GRAPH + ["-algoType=4", "-searchDepth=0"], "list", 1.5, True, ANYWHERE),
    ("strings 0", "suite", ["-algoType=0"], STRINGS, 1.5, True, ANYWHERE),
    ("strings 4", "suite", ["-algoType=4"], STRINGS, 1.5, True, ANYWHERE),
)


def long_line():
    """LONG_LINE_LENGTH characters of a and b from a fixed linear
    congruential sequence, the same on every machine."""
    state, chars = 12345, []
    for _ in range(LONG_LINE_LENGTH):
        state = (state * 1103515245 + 12345) % 2 ** 31
        chars.append("ab"[state >> 16 & 1])
    return "".join(chars)


def make_inputs(tree, folder):
    subprocess.run([sys.executable, os.path.join(tree, "tests", "data", "lipids", "make_lipid.py"),
                    os.path.join(folder, LIPID + ".mol"), "--chains", "9", "9"], check=True, stdout=subprocess.DEVNULL)
    shutil.copy(os.path.join(tree, "tests", "data", "lipids", ETHANOLAMINE + ".mol"), folder)
    molecules = os.path.join(folder, "unitTests", "mol")
    os.makedirs(molecules)
    shutil.copy(os.path.join(folder, LIPID + ".mol"), molecules)
    shutil.copy(os.path.join(tree, "examples", SMALL + ".mol"), molecules)
    with open(os.path.join(folder, "list"), "w") as f:
        f.write(LIPID + "\n" + SMALL + "\n")
    with open(os.path.join(folder, STRINGS), "w") as f:
        f.write(long_line() + "\n" + SHORT_LINE + "\n")


def child_limits(memory_limit, processor_seconds):
    """What a child runs before its program: its address space limited to
    `memory_limit` bytes (unless None) and its processor time to
    `processor_seconds` (rounded up), past which it is ended by SIGXCPU and,
    a second later, SIGKILL; no core file."""
    limit_memory = address_space_limit(memory_limit)

    def limit():
        if limit_memory:
            limit_memory()
        seconds = int(math.ceil(processor_seconds))
        resource.setrlimit(resource.RLIMIT_CPU, (seconds, seconds + 1))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    return limit


def resident_bytes(pid):
    """The resident memory of process `pid`, or 0 once it is gone."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
    except (OSError, ValueError, IndexError):
        pass
    return 0


def wait_watching(proc, resident_limit):
    """Waits for `proc`; ends it after RUN_TIMEOUT seconds, or once its
    resident memory passes `resident_limit` bytes (unless None). Returns
    its status (None when it was ended here) and what ended it."""
    deadline = time.monotonic() + RUN_TIMEOUT
    while True:
        try:
            return proc.wait(timeout=RESIDENT_POLL), None
        except subprocess.TimeoutExpired:
            pass
        why = None
        if time.monotonic() > deadline:
            why = "still running after %d s of wall time" % RUN_TIMEOUT
        elif resident_limit is not None and resident_bytes(proc.pid) > resident_limit:
            why = "ended past %d MiB of resident memory" % (resident_limit // MIB)
        if why:
            proc.kill()
            proc.wait()
            return None, why


def run(program, folder, name, options, limits, processor_bound):
    """(status, console, processor seconds, what ended it) of one run, under
    `limits` (memory_limit, resident_limit) and ended past `processor_bound`
    seconds of processor time; the status is None when the run was ended
    here. The rows run one at a time, so the processor time of the ended
    children grows by this run's alone."""
    memory_limit, resident_limit = limits
    before = children_seconds()
    with tempfile.TemporaryFile() as console:
        proc = subprocess.Popen([program, name] + options, cwd=folder, stdout=console, stderr=subprocess.STDOUT,
                                preexec_fn=child_limits(memory_limit, processor_bound))
        status, why = wait_watching(proc, resident_limit)
        if status == -signal.SIGXCPU or status == -signal.SIGKILL and why is None:
            why = "ended at its bound of %d s of processor time" % math.ceil(processor_bound)
        console.seek(0)
        text = console.read().decode(errors="replace")
    return status, text, children_seconds() - before, why


def improvements(console):
    """(processor seconds, index) of each progress line of `console`."""
    return [(int(ticks) / 1e6, int(index)) for ticks, index in PROGRESS.findall(console)]


def root_enumeration_seconds(program, inputs, name, options, limits):
    """The processor time at which a run of `program` on `name` prints its
    first improvement below the root's index: its root's enumeration is over
    by then. The run is ended at that line; None when it prints none within
    PROBE_BUDGET seconds."""
    memory_limit, _ = limits
    root = bond_count(os.path.join(inputs, name + ".mol")) - 1
    folder = tempfile.mkdtemp(prefix="runtime_probe_")
    try:
        shutil.copy(os.path.join(inputs, name + ".mol"), folder)
        proc = subprocess.Popen([program, name] + options + ["-runTime=%d" % int(PROBE_BUDGET * 1e6)], cwd=folder,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                preexec_fn=child_limits(memory_limit, 2 * PROBE_BUDGET))
        try:
            for line in proc.stdout:
                found = improvements(line.decode(errors="replace"))
                if found and found[0][1] < root:
                    return found[0][0]
            return None
        finally:
            proc.kill()
            proc.wait()
            proc.stdout.close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def row_budget(programs, inputs, row, limits):
    """The budget of `row` in seconds, or None when its first run found no
    improvement below the root's index."""
    _, program, options, inp, budget, _, _ = row
    if budget is not None:
        return budget
    seconds = root_enumeration_seconds(programs[program], inputs, inp, options, limits)
    return None if seconds is None else seconds * PAIRS_BUDGET_FACTOR + PAIRS_BUDGET_MARGIN


def place_problems(console, where, bonds, budget):
    """Whether the stop came where the row says (`where`), told by the
    progress lines of `console` for a molecule of `bonds` bonds."""
    below_root = [(seconds, index) for seconds, index in improvements(console) if index < bonds - 1]
    if where == IN_ROOT_ENUMERATION and below_root:
        return ["an improvement to %d at %.2f s: the stop did not come in the root's enumeration" % below_root[0][::-1]]
    if where == AMONG_ROOT_PAIRS and not [seconds for seconds, _ in below_root if seconds < budget]:
        return ["no improvement below the root's index before the budget: the stop came before the root's pairs"]
    return []


def pathway_problems(folder, name, index):
    text = read(folder, name)
    if text is None:
        return ["no pathway file " + name]
    try:
        pathway = json.loads(text)
    except ValueError as error:
        return ["the pathway file %s is not JSON (%s)" % (name, error)]
    bonds = sum(len(graph["Edges"]) for graph in pathway["file_graph"])
    saved = saved_by(pathway)
    if saved != bonds - 1 - index:
        return ["index %d, but the duplicates of %s save %d of %d bonds" % (index, name, saved, bonds)]
    return []


def molecule_problems(folder, results, name, pathway_name):
    """Problems with the result lines `results` of molecule `name`, whose
    pathway file is `pathway_name` (None: the search writes none)."""
    match = RESULT.fullmatch(results or "")
    if not match or match.group(1) != name:
        return ["result lines %r" % (results or "")[:200]]
    index = int(match.group(2))
    bonds = bond_count(os.path.join(folder, name + ".mol"))
    if not 0 <= index <= bonds - 1:
        return ["index %d of a molecule of %d bonds" % (index, bonds)]
    return pathway_problems(folder, pathway_name, index) if pathway_name else []


def battery_problems(folder, pathway):
    results = read(folder, "listOut") or ""
    lines = results.splitlines(keepends=True)
    # The battery names each pathway file by its line.
    problems = molecule_problems(folder, "".join(lines[:2]), LIPID, LIPID if pathway else None)
    small = RESULT.fullmatch("".join(lines[2:]))
    if not small or small.group(1) != SMALL or int(small.group(2)) != NO_INDEX_YET:
        problems.append("the small molecule after the spent budget: %r" % "".join(lines[2:]))
    return problems


def string_problems(folder, options):
    results = (read(folder, STRINGS + "Out") or "").splitlines()
    if "-algoType=4" in options:
        # Bare index lines with the pathway on.
        indices = results
    else:
        indices = [line.rsplit(": ", 1)[-1] for line in results if " has assembly index: " in line]
    if len(indices) != 2 or not all(re.fullmatch(r"\d+", i) for i in indices):
        return ["string results %r" % results[:4]]
    problems = []
    if not 0 <= int(indices[0]) <= LONG_LINE_LENGTH - 1:
        problems.append("the long line's index %s" % indices[0])
    if int(indices[1]) != len(SHORT_LINE) - 1:
        problems.append("the line after the spent budget: %s, not %d" % (indices[1], len(SHORT_LINE) - 1))
    return problems


def check_row(programs, inputs, row, limits):
    name, program, options, inp, _, pathway, where = row
    budget = row_budget(programs, inputs, row, limits)
    if budget is None:
        return ["%s: its first run printed no improvement below the root's index within %.0f s"
                % (name, PROBE_BUDGET)], "%s: no budget" % name
    folder = tempfile.mkdtemp(prefix="runtime_budget_")
    try:
        for entry in os.listdir(inputs):
            source = os.path.join(inputs, entry)
            (shutil.copytree if os.path.isdir(source) else shutil.copy)(source, os.path.join(folder, entry))
        options = options + ["-runTime=%d" % int(budget * 1000000)]
        status, console, seconds, why = run(programs[program], folder, inp, options, limits, STOPPED_WITHIN * budget)
        problems = []
        if why:
            problems.append(why)
        if status != 0:
            problems.append("status %s: %r" % (status, console[-300:]))
        if seconds > STOPPED_WITHIN * budget:
            problems.append("%.2f s of processor time for a budget of %.1f s" % (seconds, budget))
        if seconds < budget:
            problems.append("ended after %.2f s, before its budget of %.1f s: the input does not outlast it"
                            % (seconds, budget))
        if where:
            problems += place_problems(console, where, bond_count(os.path.join(folder, inp + ".mol")), budget)
        if inp == "list":
            problems += battery_problems(folder, pathway)
        elif inp == STRINGS:
            problems += string_problems(folder, options)
        else:
            problems += molecule_problems(folder, read(folder, inp + "Out"), inp, inp + "Pathway" if pathway else None)
        return ["%s: %s" % (name, p) for p in problems], "%s: %.2f s for %.1f s" % (name, seconds, budget)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def parse_limits(argv):
    """(limits, the remaining arguments) of the command line `argv`."""
    memory_limit = resident_limit = None
    while len(argv) > 2 and argv[1] in ("--memory-limit", "--resident-limit"):
        if argv[1] == "--memory-limit":
            memory_limit = int(argv[2]) * MIB
        else:
            resident_limit = int(argv[2]) * MIB
        argv = argv[:1] + argv[3:]
    return (memory_limit, resident_limit), argv


def main(argv):
    limits, argv = parse_limits(argv)
    if len(argv) != 4:
        print(__doc__)
        return 2
    programs = {"veltrix": os.path.abspath(argv[1]), "suite": os.path.abspath(argv[2])}
    inputs = tempfile.mkdtemp(prefix="runtime_inputs_")
    try:
        make_inputs(os.path.abspath(argv[3]), inputs)
        problems = []
        for row in ROWS:
            row_problems, line = check_row(programs, inputs, row, limits)
            print(line + ("" if not row_problems else ": FAILED"), flush=True)
            problems += row_problems
    finally:
        shutil.rmtree(inputs, ignore_errors=True)
    for problem in problems:
        print(problem)
    print("rows: %d problems: %d" % (len(ROWS), len(problems)))
    return FAILED if problems else PASSED


if __name__ == "__main__":
    sys.exit(main(sys.argv))
