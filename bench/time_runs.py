#!/usr/bin/env python3
"""Timings for bench/compare_commits.sh; prints one line of figures.

usage:
  time_runs.py startup PROGRAM [RUNS]
      processor time (user + system) per run, in ms, of RUNS (200) runs on a
      name that does not exist:  "cpu_ms: X"
  time_runs.py molecules PROGRAM FOLDER [OPTION ...]
      one process per molecule of FOLDER's ma-index.csv, each in a scratch
      folder of its own:  "molecules: N mismatches: M search_s: S cpu_s: C"
  time_runs.py battery PROGRAM FOLDER [OPTION ...]
      the whole folder as one unit-test list in one process (-runStrings=0
      -algoType=4 and OPTION ... are passed):  the same line

search_s is the sum of the "time to completion" figures of the result files
(processor ticks, microseconds on Linux) in seconds, cpu_s the processor
time of the program's processes. A molecule mismatches when its index
differs from the published one or its run fails. Exits 1 on a mismatch.
"""
import os
import re
import resource
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from reference_indices import read_expected, clear  # noqa: E402

INDEX = re.compile(r"^(.*) has assembly index: (-?\d+)$", re.M)
TIME = re.compile(r"^time to completion: (\d+)", re.M)
TICKS_PER_SECOND = 1e6


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def startup(program, runs=200):
    with tempfile.TemporaryDirectory(prefix="time_runs.") as scratch:
        before = children_cpu()
        for _ in range(runs):
            subprocess.run([program, "noSuchMolecule"], cwd=scratch, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        spent = children_cpu() - before
    print("cpu_ms: %.3f" % (1000.0 * spent / runs))
    return 0


def report(count, mismatches, ticks, cpu):
    print("molecules: %d mismatches: %d search_s: %.4f cpu_s: %.4f" % (count, mismatches, ticks / TICKS_PER_SECOND,
                                                                       cpu))
    return 1 if mismatches else 0


def molecules(program, folder, options):
    expected = read_expected(os.path.join(folder, "ma-index.csv"))
    mismatches = ticks = 0
    cpu = 0.0
    with tempfile.TemporaryDirectory(prefix="time_runs.") as scratch:
        for file_name, index in expected:
            name = file_name[:-4] if file_name.endswith(".mol") else file_name
            os.symlink(os.path.join(folder, file_name), os.path.join(scratch, file_name))
            before = children_cpu()
            run = subprocess.run([program, name] + options, cwd=scratch, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
            cpu += children_cpu() - before
            try:
                with open(os.path.join(scratch, name + "Out")) as f:
                    out = f.read()
            except OSError:
                out = ""
            found = INDEX.search(out)
            if run.returncode != 0 or not found or found.group(2) != index:
                mismatches += 1
                print("MISMATCH %s: expected %s, got %s" % (file_name, index, found.group(2) if found else "none"))
            ticks += sum(int(t) for t in TIME.findall(out))
            clear(scratch)
    return report(len(expected), mismatches, ticks, cpu)


def battery(program, folder, options):
    expected = read_expected(os.path.join(folder, "ma-index.csv"))
    with tempfile.TemporaryDirectory(prefix="time_runs.") as scratch:
        mol = os.path.join(scratch, "unitTests", "mol")
        os.makedirs(mol)
        names = []
        for file_name, _ in expected:
            name = file_name[:-4] if file_name.endswith(".mol") else file_name
            os.symlink(os.path.join(folder, file_name), os.path.join(mol, name + ".mol"))
            names.append(name)
        with open(os.path.join(scratch, "list"), "w") as f:
            f.write("".join(n + "\n" for n in names))
        before = children_cpu()
        run = subprocess.run([program, "list", "-runStrings=0", "-algoType=4"] + options, cwd=scratch,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cpu = children_cpu() - before
        try:
            with open(os.path.join(scratch, "listOut")) as f:
                out = f.read()
        except OSError:
            out = ""
    got = dict((m.group(1), m.group(2)) for m in INDEX.finditer(out))
    mismatches = 0 if run.returncode == 0 else 1
    for (file_name, index), name in zip(expected, names):
        if got.get(name) != index:
            mismatches += 1
            print("MISMATCH %s: expected %s, got %s" % (file_name, index, got.get(name, "none")))
    return report(len(expected), mismatches, sum(int(t) for t in TIME.findall(out)), cpu)


def main(argv):
    if len(argv) < 3 or argv[1] not in ("startup", "molecules", "battery"):
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(argv[2])
    if argv[1] == "startup":
        return startup(program, int(argv[3]) if len(argv) > 3 else 200)
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder = os.path.abspath(argv[3])
    return (molecules if argv[1] == "molecules" else battery)(program, folder, argv[4:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
