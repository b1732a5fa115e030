#!/usr/bin/env python3
"""Timings for bench/compare_commits.sh and by molecule size; prints figures.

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
  time_runs.py sizes PROGRAM FOLDER [OPTION ...]
      the runs of "molecules", grouped by the bond count of the molfile's
      counts line, one line per count: "bonds: B molecules: N median_ms: T
      max_ms: X peak_mib: P", then the line of "molecules"

search_s is the sum of the "time to completion" figures of the result files
(processor ticks, microseconds on Linux) in seconds, median_ms and max_ms
the median and largest of them in ms, peak_mib the largest peak resident
memory of one process of the group (0 without GNU time at /usr/bin/time),
cpu_s the processor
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
from reference_indices import read_expected, clear, bond_count  # noqa: E402

INDEX = re.compile(r"^(.*) has assembly index: (-?\d+)$", re.M)
TIME = re.compile(r"^time to completion: (\d+)", re.M)
TICKS_PER_SECOND = 1e6
# GNU time reports a process's own peak memory; the rusage of a child of
# this script also counts the memory of the script it was forked from.
GNU_TIME = "/usr/bin/time"


def read_peak(path):
    """The peak resident KiB GNU time wrote to PATH (its last line), or 0."""
    try:
        with open(path) as f:
            return int(f.read().split()[-1])
    except (OSError, ValueError, IndexError):
        return 0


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


def each_molecule(program, folder, options, peak=False):
    """Runs PROGRAM once per molecule of FOLDER's ma-index.csv, each in a
    scratch folder of its own, printing each mismatch; returns (bond count,
    search ticks, processor seconds, peak KiB, mismatched) per molecule. The
    peak is measured (under GNU time) only when asked, else 0."""
    runs = []
    with tempfile.TemporaryDirectory(prefix="time_runs.") as scratch:
        peak_file = os.path.join(scratch, "time_runs.peak")
        timer = [GNU_TIME, "-f", "%M", "-o", peak_file] if peak and os.access(GNU_TIME, os.X_OK) else []
        for file_name, index in read_expected(os.path.join(folder, "ma-index.csv")):
            name = file_name[:-4] if file_name.endswith(".mol") else file_name
            path = os.path.join(folder, file_name)
            os.symlink(path, os.path.join(scratch, file_name))
            before = children_cpu()
            run = subprocess.run(timer + [program, name] + options, cwd=scratch, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
            cpu = children_cpu() - before
            try:
                with open(os.path.join(scratch, name + "Out")) as f:
                    out = f.read()
            except OSError:
                out = ""
            found = INDEX.search(out)
            mismatched = run.returncode != 0 or not found or found.group(2) != index
            if mismatched:
                print("MISMATCH %s: expected %s, got %s" % (file_name, index, found.group(2) if found else "none"))
            ticks = sum(int(t) for t in TIME.findall(out))
            runs.append((bond_count(path), ticks, cpu, read_peak(peak_file), mismatched))
            clear(scratch)
    return runs


def report_runs(runs):
    return report(len(runs), sum(r[4] for r in runs), sum(r[1] for r in runs), sum(r[2] for r in runs))


def molecules(program, folder, options):
    return report_runs(each_molecule(program, folder, options))


def sizes(program, folder, options):
    runs = each_molecule(program, folder, options, peak=True)
    for bonds in sorted(set(r[0] for r in runs)):
        ticks = sorted(r[1] for r in runs if r[0] == bonds)
        print("bonds: %d molecules: %d median_ms: %.3f max_ms: %.3f peak_mib: %.1f" % (
            bonds, len(ticks), ticks[len(ticks) // 2] / TICKS_PER_SECOND * 1000, ticks[-1] / TICKS_PER_SECOND * 1000,
            max(r[3] for r in runs if r[0] == bonds) / 1024.0))
    return report_runs(runs)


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
    if len(argv) < 3 or argv[1] not in ("startup", "molecules", "battery", "sizes"):
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(argv[2])
    if argv[1] == "startup":
        return startup(program, int(argv[3]) if len(argv) > 3 else 200)
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder = os.path.abspath(argv[3])
    return {"molecules": molecules, "battery": battery, "sizes": sizes}[argv[1]](program, folder, argv[4:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
