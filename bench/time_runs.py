#!/usr/bin/env python3
"""Timings for bench/compare_commits.sh and by molecule size; prints figures.

usage:
  time_runs.py startup PROGRAM [RUNS]
      processor time (user + system) per run, in ms, and minor page faults
      per run of RUNS (200) runs on a name that does not exist:
      "cpu_ms: X minflt: F"
  time_runs.py molecules PROGRAM FOLDER [OPTION ...]
      one process per molecule of FOLDER's ma-index.csv, each in a scratch
      folder of its own:  "molecules: N mismatches: M search_s: S cpu_s: C
      minflt: F"
  time_runs.py peaks PROGRAM FOLDER [OPTION ...]
      the runs of "molecules" under GNU time, for the peak resident memory
      of each process: "molecules: N mismatches: M peak_kib: P
      peak_kib_max: X"
  time_runs.py instructions PROGRAM FOLDER [OPTION ...]
      the runs of "molecules" under valgrind's callgrind, for the
      instructions each process executes, start and end included (a figure
      a busy machine does not change): "molecules: N mismatches: M
      instructions: I" (their sum)
  time_runs.py molecule PROGRAM MOLFILE [OPTION ...]
      one process on one molfile (its index is not checked), then the same
      under GNU time: "search_ms: T cpu_ms: C minflt: F peak_kib: P"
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
time of the program's processes. minflt is the mean count of minor page
faults of one process (a page touched for the first time: what a process
spends on its fixed costs, the tables it builds and zeroes at start and per
search, shows here), peak_kib the mean peak resident memory of one process
and peak_kib_max the largest. The processor time and the faults are each
process's own (wait4), without this script's fork: the peak needs GNU time,
as the rusage of a child of this script also counts the memory of the script
it was forked from. A molecule mismatches when its index differs from the
published one or its run fails. Exits 1 on a mismatch.
"""
import os
import re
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


def run_one(command, cwd):
    """Runs COMMAND in CWD with its output discarded; returns its exit status,
    its processor seconds and its minor page faults, its own (wait4)."""
    child = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, usage.ru_utime + usage.ru_stime, usage.ru_minflt


def startup(program, runs=200):
    with tempfile.TemporaryDirectory(prefix="time_runs.") as scratch:
        spent = faults = 0
        for _ in range(runs):
            _, cpu, minflt = run_one([program, "noSuchMolecule"], scratch)
            spent += cpu
            faults += minflt
    print("cpu_ms: %.3f minflt: %.1f" % (1000.0 * spent / runs, faults / runs))
    return 0


def report(count, mismatches, ticks, cpu, faults=None):
    line = "molecules: %d mismatches: %d search_s: %.4f cpu_s: %.4f" % (count, mismatches, ticks / TICKS_PER_SECOND,
                                                                       cpu)
    print(line + ("" if faults is None else " minflt: %.1f" % (faults / max(count, 1))))
    return 1 if mismatches else 0


COLLECTED = re.compile(r"Collected : (\d+)")


def each_molecule(program, folder, options, peak=False, counted=False):
    """Runs PROGRAM once per molecule of FOLDER's ma-index.csv, each in a
    scratch folder of its own, printing each mismatch; returns (bond count,
    search ticks, processor seconds, peak KiB, mismatched, minor faults) per
    molecule. The peak is measured (under GNU time) only when asked, else 0;
    then the processor time and the faults include GNU time's own. When
    `counted`, the runs go under callgrind and the peak's place holds the
    instructions of the process. With EARLIER=1 in the environment each
    measured run finds the files of an unmeasured run of the same molecule
    before it (a rerun over an earlier pathway file)."""
    rerun = os.environ.get("EARLIER") == "1"
    runs = []
    with tempfile.TemporaryDirectory(prefix="time_runs.") as scratch:
        peak_file = os.path.join(scratch, "time_runs.peak")
        timer = [GNU_TIME, "-f", "%M", "-o", peak_file] if peak and os.access(GNU_TIME, os.X_OK) else []
        if counted:
            timer = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", "--log-file=" + peak_file]
        for file_name, index in read_expected(os.path.join(folder, "ma-index.csv")):
            name = file_name[:-4] if file_name.endswith(".mol") else file_name
            path = os.path.join(folder, file_name)
            os.symlink(path, os.path.join(scratch, file_name))
            if rerun:
                run_one([program, name] + options, scratch)
            status, cpu, minflt = run_one(timer + [program, name] + options, scratch)
            try:
                with open(os.path.join(scratch, name + "Out")) as f:
                    out = f.read()
            except OSError:
                out = ""
            found = INDEX.search(out)
            mismatched = status != 0 or not found or found.group(2) != index
            if mismatched:
                print("MISMATCH %s: expected %s, got %s" % (file_name, index, found.group(2) if found else "none"))
            ticks = sum(int(t) for t in TIME.findall(out))
            runs.append((bond_count(path), ticks, cpu, read_collected(peak_file) if counted else read_peak(peak_file),
                         mismatched, minflt))
            clear(scratch)
    return runs


def read_collected(path):
    """The instruction count callgrind's log at PATH reports, or 0."""
    try:
        with open(path) as f:
            found = COLLECTED.search(f.read())
    except OSError:
        return 0
    return int(found.group(1)) if found else 0


def instructions(program, folder, options):
    runs = each_molecule(program, folder, options, counted=True)
    print("molecules: %d mismatches: %d instructions: %d" % (len(runs), sum(r[4] for r in runs),
                                                            sum(r[3] for r in runs)))
    return 1 if any(r[4] for r in runs) else 0


def report_runs(runs):
    return report(len(runs), sum(r[4] for r in runs), sum(r[1] for r in runs), sum(r[2] for r in runs),
                  sum(r[5] for r in runs))


def molecules(program, folder, options):
    return report_runs(each_molecule(program, folder, options))


def peaks(program, folder, options):
    runs = each_molecule(program, folder, options, peak=True)
    peak = [r[3] for r in runs]
    print("molecules: %d mismatches: %d peak_kib: %.1f peak_kib_max: %d" % (
        len(runs), sum(r[4] for r in runs), sum(peak) / max(len(peak), 1), max(peak, default=0)))
    return 1 if any(r[4] for r in runs) else 0


def molecule(program, molfile, options):
    name = os.path.basename(molfile)[:-4] if molfile.endswith(".mol") else os.path.basename(molfile)
    with tempfile.TemporaryDirectory(prefix="time_runs.") as scratch:
        os.symlink(molfile, os.path.join(scratch, name + ".mol"))
        status, cpu, minflt = run_one([program, name] + options, scratch)
        try:
            with open(os.path.join(scratch, name + "Out")) as f:
                ticks = sum(int(t) for t in TIME.findall(f.read()))
        except OSError:
            ticks = 0
        peak_file = os.path.join(scratch, "time_runs.peak")
        if os.access(GNU_TIME, os.X_OK):
            run_one([GNU_TIME, "-f", "%M", "-o", peak_file, program, name] + options, scratch)
        peak = read_peak(peak_file)
    print("search_ms: %.3f cpu_ms: %.3f minflt: %d peak_kib: %d" % (ticks / TICKS_PER_SECOND * 1000, cpu * 1000,
                                                                    minflt, peak))
    return 1 if status != 0 else 0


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
        status, cpu, _ = run_one([program, "list", "-runStrings=0", "-algoType=4"] + options, scratch)
        try:
            with open(os.path.join(scratch, "listOut")) as f:
                out = f.read()
        except OSError:
            out = ""
    got = dict((m.group(1), m.group(2)) for m in INDEX.finditer(out))
    mismatches = 0 if status == 0 else 1
    for (file_name, index), name in zip(expected, names):
        if got.get(name) != index:
            mismatches += 1
            print("MISMATCH %s: expected %s, got %s" % (file_name, index, got.get(name, "none")))
    return report(len(expected), mismatches, sum(int(t) for t in TIME.findall(out)), cpu)


def main(argv):
    if len(argv) < 3 or argv[1] not in ("startup", "molecules", "battery", "sizes", "peaks", "molecule",
                                                 "instructions"):
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(argv[2])
    if argv[1] == "startup":
        return startup(program, int(argv[3]) if len(argv) > 3 else 200)
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder = os.path.abspath(argv[3])
    return {"molecules": molecules, "battery": battery, "sizes": sizes, "peaks": peaks,
            "molecule": molecule, "instructions": instructions}[argv[1]](program, folder, argv[4:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
