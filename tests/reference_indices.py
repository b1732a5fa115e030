#!/usr/bin/env python3
"""Runs a veltrix program over every molecule of a reference folder and checks
each index against the folder's ma-index.csv.

usage: reference_indices.py [--approximation] [--every N] [--battery] PROGRAM FOLDER [OPTION ...]

Each OPTION goes to PROGRAM unchanged (for example -removeHydrogens=1, or
-runStrings=0 -pathway=0). Every molecule runs in a scratch folder of the
runner's own, into which its molfile is linked, never copied. A molecule
disagrees when the program fails, when the index in NAMEOut differs from the
published one or, unless -pathway=0 is given, when no NAMEPathway is written.
With --approximation the index may lie anywhere from the published one up to
the molecule's bond count minus 1 (what an approximation may give).

With --every N only every N-th molecule of ma-index.csv is checked, from the
first (a sample for slow builds; 1, the default, checks them all).

With --battery one process runs every molecule: the runner links the
molfiles into unitTests/mol/ of its scratch folder, lists their names in the
list file "reference" and runs PROGRAM reference OPTION ... once (the options
choose the suite's battery, for example -runStrings=0 -algoType=4
-searchDepth=0). A molecule then disagrees when the program fails, when the
result file referenceOut gives it no index or another one than published or,
unless -pathway=0 is given, when no pathway file named by the molecule's name
is written.

Prints one line per disagreement, then, as its last line,
  molecules: N mismatches: M total time: T largest time: L
(with --approximation: molecules: N mismatches: M exact: E largest excess: X
total time: T largest time: L, where E counts the molecules given their
published index and X is the largest amount by which an index exceeded it),
where T and L are the sum and the largest of the "time to completion" ticks
of the result files (bench/run_bench.sh reads that line). Exits 0 when every
molecule agrees, 1 on any disagreement, 77 when FOLDER has no ma-index.csv
(CTest reports that as skipped) and 2 on a usage error.
"""
import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile

AGREED, DISAGREED, USAGE, SKIPPED = 0, 1, 2, 77
INDEX_LINE = re.compile(r" has assembly index: (-?\d+)")
TIME_LINE = re.compile(r"^time to completion: (\d+)", re.M)
# One molecule's two lines in a battery's result file.
BATTERY_LINES = re.compile(r"^(.*) has assembly index: (-?\d+)\ntime to completion: (\d+)$", re.M)
BATTERY_LIST = "reference"
# Enough of a failing run's error output to tell what went wrong.
STDERR_SHOWN = 200


def usage(message):
    print("reference_indices.py: %s" % message, file=sys.stderr)
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    return USAGE


def read_expected(index_file):
    """(file name, published index) pairs in the order of the csv file."""
    with open(index_file, newline="") as f:
        rows = csv.DictReader(f)
        if not rows.fieldnames or not {"file_name", "assembly_idx"} <= {
                n.strip() for n in rows.fieldnames}:
            return None
        expected = []
        for row in rows:
            row = {k.strip(): (v or "").strip() for k, v in row.items() if k}
            if row["file_name"]:
                expected.append((row["file_name"], row["assembly_idx"]))
        return expected


def find_program(program):
    if os.sep in program:
        program = os.path.abspath(program)
    else:
        program = shutil.which(program) or os.path.abspath(program)
    return program if os.path.isfile(program) and os.access(program, os.X_OK) else None


def read_text(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return None


def clear(scratch):
    """Empties the scratch folder so no file of one molecule meets the next."""
    for entry in os.listdir(scratch):
        path = os.path.join(scratch, entry)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        else:
            os.remove(path)


def bond_count(path):
    """The bond count of a molfile's counts line, or None."""
    lines = (read_text(path) or "").split("\n")
    try:
        return int(lines[3][3:6])
    except (IndexError, ValueError):
        return None


def judge(folder, file_name, expected, got, status, errors, pathway, options, approximation):
    """The disagreement lines of one molecule and the amount by which its
    index exceeds the published one (or None); `pathway` is the path of the
    pathway file the run should have written."""
    excess = None
    try:
        if got is not None:
            excess = int(got) - int(expected)
        if approximation:
            bonds = bond_count(os.path.join(folder, file_name))
            agrees = excess is not None and excess >= 0 and (bonds is None or int(got) <= max(bonds - 1, -1))
        else:
            agrees = excess == 0
    except ValueError:
        agrees = False
    lines = []
    if status != 0 or not agrees:
        shown = " ".join(errors.split())[:STDERR_SHOWN]
        lines.append("MISMATCH %s: expected %s, got %s (status %d) %s" % (
            file_name, expected, got if got is not None else "no index", status, shown))
    if "-pathway=0" not in options and not os.path.isfile(pathway):
        lines.append("MISMATCH %s: no %s written" % (file_name, os.path.basename(pathway)))
    return lines, excess


def molecule_name(file_name):
    return file_name[:-len(".mol")] if file_name.endswith(".mol") else file_name


def run_program(command, cwd):
    """(status, standard error) of one run."""
    try:
        run = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        return run.returncode, run.stderr.decode(errors="replace")
    except OSError as e:
        return -1, str(e)


def check_molecule(program, folder, scratch, file_name, expected, options, approximation):
    """Runs one molecule; returns its disagreement lines, its ticks (or None)
    and the amount by which its index exceeds the published one (or None)."""
    name = molecule_name(file_name)
    os.symlink(os.path.join(folder, file_name), os.path.join(scratch, file_name))
    status, errors = run_program([program, name] + options, scratch)

    out = read_text(os.path.join(scratch, name + "Out")) or ""
    found = INDEX_LINE.search(out)
    got = found.group(1) if found else None
    ticks = TIME_LINE.search(out)
    ticks = int(ticks.group(1)) if ticks else None

    lines, excess = judge(folder, file_name, expected, got, status, errors,
                          os.path.join(scratch, name + "Pathway"), options, approximation)
    clear(scratch)
    return lines, ticks, excess


def check_battery(program, folder, scratch, expected, options, approximation):
    """Runs every molecule of `expected` in one battery run; returns one
    (disagreement lines, ticks or None, excess or None) triple per molecule."""
    molecules = os.path.join(scratch, "unitTests", "mol")
    os.makedirs(molecules)
    names = []
    for file_name, _ in expected:
        name = molecule_name(file_name)
        os.symlink(os.path.join(folder, file_name), os.path.join(molecules, name + ".mol"))
        names.append(name)
    with open(os.path.join(scratch, BATTERY_LIST), "w") as f:
        f.write("".join(name + "\n" for name in names))
    status, errors = run_program([program, BATTERY_LIST] + options, scratch)

    results = {}
    for line in BATTERY_LINES.finditer(read_text(os.path.join(scratch, BATTERY_LIST + "Out")) or ""):
        results.setdefault(line.group(1), (line.group(2), int(line.group(3))))
    checked = []
    for (file_name, index), name in zip(expected, names):
        got, ticks = results.get(name, (None, None))
        lines, excess = judge(folder, file_name, index, got, status, errors,
                              os.path.join(scratch, name), options, approximation)
        checked.append((lines, ticks, excess))
    clear(scratch)
    return checked


def main(argv):
    # The runner's own switches come first; everything after FOLDER goes to
    # the program.
    argv = list(argv)
    approximation = battery = False
    every = 1
    while len(argv) > 1 and argv[1].startswith("--"):
        switch = argv.pop(1)
        if switch == "--approximation":
            approximation = True
        elif switch == "--battery":
            battery = True
        elif switch == "--every" and len(argv) > 1 and argv[1].isdigit() and int(argv[1]) >= 1:
            every = int(argv.pop(1))
        else:
            return usage("unknown switch %s (or --every without a count of at least 1)" % switch)
    if len(argv) < 3:
        return usage("PROGRAM and FOLDER are required")
    options = argv[3:]
    folder = os.path.abspath(argv[2])
    index_file = os.path.join(folder, "ma-index.csv")
    if not os.path.isfile(index_file):
        print("reference folder %s not found; skipped" % folder)
        return SKIPPED
    program = find_program(argv[1])
    if program is None:
        return usage("%s is not an executable program" % argv[1])
    expected = read_expected(index_file)
    if expected is None:
        return usage("%s has no file_name and assembly_idx columns" % index_file)
    expected = expected[::every]

    mismatches = total = largest = exact = largest_excess = 0
    with tempfile.TemporaryDirectory(prefix="reference_indices.") as scratch:
        if battery:
            checked = check_battery(program, folder, scratch, expected, options, approximation)
        else:
            checked = (check_molecule(program, folder, scratch, file_name, index, options, approximation)
                       for file_name, index in expected)
        for lines, ticks, excess in checked:
            if excess == 0:
                exact += 1
            if excess is not None:
                largest_excess = max(largest_excess, excess)
            for line in lines:
                print(line, flush=True)
            mismatches += len(lines)
            if ticks is not None:
                total += ticks
                largest = max(largest, ticks)

    if approximation:
        print("molecules: %d mismatches: %d exact: %d largest excess: %d total time: %d largest time: %d" % (
            len(expected), mismatches, exact, largest_excess, total, largest))
    else:
        print("molecules: %d mismatches: %d total time: %d largest time: %d" % (
            len(expected), mismatches, total, largest))
    return DISAGREED if mismatches else AGREED


if __name__ == "__main__":
    sys.exit(main(sys.argv))
