#!/usr/bin/env python3
"""Gives every search that reads -runTime a small budget on an input that
outlasts it, and checks that the run stops near its budget and writes what a
stopped run writes.

usage: runtime_budgets.py [--memory-limit MIB] VELTRIX SUITE TREE

TREE is the top of the checkout (the lipid fixtures and the examples are read
from it). The inputs are made in a scratch folder: a 100-bond lipid with its
hydrogens (tests/data/lipids/make_lipid.py), whose root enumeration alone
outlasts the budget in every exact search; the 63-bond lipid of the tree,
whose root enumeration ends before a budget of a few seconds so that the
search is stopped among the root's pairs; and a strings file whose first
line, 30000 characters of a and b, outlasts the budget in the exact string
search. Each row must end with status 0 within SLACK seconds of processor
time past its budget (a generous bound: a stopped search ends in
milliseconds, and the process's end gives its memory back in about a
second more; it catches a search that no longer looks at the clock, not a
slow machine), have reached its budget (or the row tests nothing), and leave:

- a graph search: the result lines with an index no larger than the bonds
  less 1, and, where the search writes one, a pathway file whose duplicates
  save exactly what the index says;
- the battery, over the lipid and a small molecule: the lipid's lines as
  above and 2147483647 for the small molecule, begun after the budget of the
  whole list was spent;
- string algorithms 0 and 4: the long line's best index, and the length less
  1 for the line after it.

With --memory-limit, every run's address space is limited to MIB (the rows
stop at a few hundred MiB; a search that ignores its budget runs into the
limit instead of taking the machine's memory). Not for the sanitizer build,
whose runtime reserves terabytes of address space at its start.

Exits 0 when every row passes, 1 otherwise.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The helpers of the interrupt tests, without leaving compiled copies in the
# source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from interrupt_moments import address_space_limit, bond_count, children_seconds, read, saved_by  # noqa: E402

PASSED, FAILED = 0, 1
SLACK = 3.0
# Far past any budget here: a search that ignores its budget is ended.
RUN_TIMEOUT = 300
NO_INDEX_YET = 2147483647

LIPID = "lipid100"
ETHANOLAMINE = "ethanolamine_4_5"
SMALL = "propanoic_acid"
STRINGS = "strings.txt"
LONG_LINE_LENGTH = 30000
SHORT_LINE = "abcabc"

RESULT = re.compile(r"(.*) has assembly index: (-?\d+)\ntime to completion: \d+\n")

GRAPH = ["-runStrings=0"]
# name, program, options, input, budget in seconds, whether a pathway file is written
ROWS = (
    ("veltrix", "veltrix", [], LIPID, 1.5, True),
    ("veltrix among the root's pairs", "veltrix", [], ETHANOLAMINE, 3.0, True),
    ("suite 0", "suite", GRAPH + ["-algoType=0"], LIPID, 1.5, True),
    ("suite 0 among the root's pairs", "suite", GRAPH + ["-algoType=0"], ETHANOLAMINE, 3.0, True),
    ("suite 1", "suite", GRAPH + ["-algoType=1"], LIPID, 1.5, True),
    ("suite 2", "suite", GRAPH + ["-algoType=2"], LIPID, 1.5, False),
    ("suite 3", "suite", GRAPH + ["-algoType=3"], LIPID, 1.5, True),
    ("battery", "suite", GRAPH + ["-algoType=4", "-searchDepth=0"], "list", 1.5, True),
    ("strings 0", "suite", ["-algoType=0"], STRINGS, 1.5, True),
    ("strings 4", "suite", ["-algoType=4"], STRINGS, 1.5, True),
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


def run(program, folder, name, options, memory_limit):
    """(status, console, processor seconds) of one run, its address space
    limited to `memory_limit` bytes unless that is None; the status is None
    when the run was ended after RUN_TIMEOUT. The rows run one at a time, so
    the processor time of the ended children grows by this run's alone."""
    before = children_seconds()
    with tempfile.TemporaryFile() as console:
        proc = subprocess.Popen([program, name] + options, cwd=folder, stdout=console, stderr=subprocess.STDOUT,
                                preexec_fn=address_space_limit(memory_limit))
        try:
            status = proc.wait(timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            status = None
        console.seek(0)
        text = console.read().decode(errors="replace")
    return status, text, children_seconds() - before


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


def check_row(programs, inputs, row, memory_limit):
    name, program, options, inp, budget, pathway = row
    folder = tempfile.mkdtemp(prefix="runtime_budget_")
    try:
        for entry in os.listdir(inputs):
            source = os.path.join(inputs, entry)
            (shutil.copytree if os.path.isdir(source) else shutil.copy)(source, os.path.join(folder, entry))
        options = options + ["-runTime=%d" % int(budget * 1000000)]
        status, console, seconds = run(programs[program], folder, inp, options, memory_limit)
        problems = []
        if status != 0:
            problems.append("status %s: %r" % (status, console[-300:]))
        if seconds > budget + SLACK:
            problems.append("%.2f s of processor time for a budget of %.1f s" % (seconds, budget))
        if seconds < budget:
            problems.append("ended after %.2f s, before its budget of %.1f s: the input does not outlast it"
                            % (seconds, budget))
        if inp == "list":
            problems += battery_problems(folder, pathway)
        elif inp == STRINGS:
            problems += string_problems(folder, options)
        else:
            problems += molecule_problems(folder, read(folder, inp + "Out"), inp, inp + "Pathway" if pathway else None)
        return ["%s: %s" % (name, p) for p in problems], "%s: %.2f s for %.1f s" % (name, seconds, budget)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main(argv):
    memory_limit = None
    if len(argv) > 2 and argv[1] == "--memory-limit":
        memory_limit = int(argv[2]) * 1024 * 1024
        argv = argv[:1] + argv[3:]
    if len(argv) != 4:
        print(__doc__)
        return 2
    programs = {"veltrix": os.path.abspath(argv[1]), "suite": os.path.abspath(argv[2])}
    inputs = tempfile.mkdtemp(prefix="runtime_inputs_")
    try:
        make_inputs(os.path.abspath(argv[3]), inputs)
        problems = []
        for row in ROWS:
            row_problems, line = check_row(programs, inputs, row, memory_limit)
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
