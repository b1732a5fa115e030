#!/usr/bin/env python3
"""Runs the every-core recipe of README.md as a user would copy it.

The block is read from README.md itself (the first ```sh block under the
heading "## A large folder on every core"), so the text a user copies and
the text tested cannot drift apart. Nothing in it is rewritten: the recipe
takes the program, the molecule folder and the number of parts from the
variables suite, molecules and jobs when they are set, and this test sets
them.

Over a small folder (some reference molecules and one malformed molfile),
under each of sh and bash, in one place run after run:
  - with the malformed molfile, the block fails with the status of xargs,
    123, names on standard error the part that failed and its console, and
    leaves no listOut (also when an earlier run left one);
  - without it, runs with 7 and then 2 parts each give the listOut of one
    battery over the whole folder, the times aside: the parts of the earlier
    run must not leak into the later one;
  - over a folder without a molfile (empty, or holding other files only),
    the block fails with status 1 and a message naming the folder, and
    writes nothing: the place is left as it was, also when it holds an
    earlier run;
  - the suite given as the relative build/veltrix-suite (a link to the
    suite's folder stands for the checkout's build folder) works as an
    absolute path does, although each part changes folder first.

readme_every_core.py README SUITE MOLECULES_DIR; exit status 77 (skipped)
when MOLECULES_DIR/gdb13_1201 is absent.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
HEADING = "## A large folder on every core"
MOLECULES = 20
# Sorts among the reference names, so the part that fails holds molecules
# before and after it.
BROKEN = "0010_broken"
# The bond names atom 9 of 3: the reader refuses it and the battery stops.
BROKEN_MOLFILE = """broken
  hand-written

  3  2  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    2.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  9  1  0
M  END
"""
BATTERY = ["-runStrings=0", "-algoType=4", "-searchDepth=0", "-pathway=0"]

# The folders a run may be given: the reference molecules with the
# malformed molfile, without it, and two without any molfile ("notes.mol.txt"
# only ends in .mol before its last suffix).
BROKEN_FOLDER, GOOD_FOLDER, EMPTY_FOLDER, NO_MOLFILE_FOLDER = "broken", "good", "empty", "no molfile"
NO_MOLFILE_FILES = ["ma-index.csv", "notes.mol.txt"]
# How the suite is named: its absolute path, or relative to the place, as
# the README's default build/veltrix-suite is to the top of the checkout.
ABSOLUTE, RELATIVE = "absolute", "relative"
# The status the README promises when a part fails: that of xargs.
PART_FAILED = 123
# (jobs, folder, suite), run in this order in the same place: the first run
# finds the place empty, the last one finds earlier runs there.
RUNS = [
    (3, EMPTY_FOLDER, ABSOLUTE),
    (3, BROKEN_FOLDER, ABSOLUTE),
    (7, GOOD_FOLDER, ABSOLUTE),
    (2, GOOD_FOLDER, RELATIVE),
    (4, BROKEN_FOLDER, RELATIVE),
    (5, NO_MOLFILE_FOLDER, RELATIVE),
]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def readme_block(readme):
    lines = open(readme).read().split("\n")
    if HEADING not in lines:
        sys.exit(f"{readme}: no heading {HEADING!r}")
    start = lines.index(HEADING) + 1
    while start < len(lines) and lines[start] != "```sh":
        if lines[start].startswith("## "):
            sys.exit(f"{readme}: no ```sh block under {HEADING!r}")
        start += 1
    if start == len(lines) or "```" not in lines[start + 1:]:
        sys.exit(f"{readme}: no closed ```sh block under {HEADING!r}")
    end = lines.index("```", start + 1)
    return "\n".join(lines[start + 1:end]) + "\n"


def without_times(text):
    return re.sub(r"^time to completion: \d+$", "time to completion: N", text, flags=re.M)


def one_battery(suite, molecules, place):
    """listOut of one battery over the folder, the list in the recipe's order."""
    os.makedirs(os.path.join(place, "unitTests"))
    os.symlink(molecules, os.path.join(place, "unitTests", "mol"))
    names = sorted(f[:-4] for f in os.listdir(molecules) if f.endswith(".mol"))
    with open(os.path.join(place, "list"), "w") as out:
        out.write("".join(name + "\n" for name in names))
    run = subprocess.run([suite, "list", *BATTERY], cwd=place, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"the battery over {molecules} ended with status {run.returncode}:\n{run.stdout}{run.stderr}")
    return open(os.path.join(place, "listOut")).read()


def tree(place):
    """Every path under place, with the contents of its files: what a run left."""
    found = {}
    for top, folders, files in os.walk(place):
        for name in folders + files:
            path = os.path.join(top, name)
            relative = os.path.relpath(path, place)
            if os.path.islink(path):
                found[relative] = "-> " + os.readlink(path)
            elif os.path.isfile(path):
                found[relative] = open(path, "rb").read()
            else:
                found[relative] = "folder"
    return found


def check_no_molfile(what, run, output, folder, before, after):
    check(run.returncode == 1, f"{what}: status {run.returncode}, not 1{output}")
    check(run.stdout == "" and run.stderr == f"no .mol file in {folder}\n",
          f"{what}: the output is not the one line naming {folder}{output}")
    check(before == after, f"{what}: the place changed: {sorted(set(before) ^ set(after))} "
                           f"added or removed, {sorted(k for k in before if k in after and before[k] != after[k])} changed")


def check_part_failed(what, run, output, place, parts):
    listout = os.path.join(place, "run", "listOut")
    check(run.returncode == PART_FAILED, f"{what}: status {run.returncode}, not {PART_FAILED}{output}")
    check(not os.path.exists(listout), f"{what}: a listOut was written although a part failed")
    lists = [(p, os.path.join(place, "run", p, "list")) for p in parts]
    holding = [p for p, path in lists
               if os.path.isfile(path) and BROKEN in open(path).read().split("\n")]
    if check(len(holding) == 1, f"{what}: the parts holding {BROKEN} are {holding}"):
        part = "run/" + holding[0]
        check(run.stderr.count(" failed: ") == 1
              and f"{part} failed: see {part}/console" in run.stderr,
              f"{what}: standard error does not name {part} alone as failed{output}")
        console = open(os.path.join(place, part, "console")).read()
        check(BROKEN + ".mol" in console,
              f"{what}: {part}/console does not name {BROKEN}.mol:\n{console}")


def check_one_battery(what, run, output, place, expected):
    listout = os.path.join(place, "run", "listOut")
    if check(run.returncode == 0 and os.path.exists(listout),
             f"{what}: status {run.returncode}, listOut {'written' if os.path.exists(listout) else 'missing'}{output}"):
        got = without_times(open(listout).read())
        check(got == without_times(expected),
              f"{what}: listOut differs from one battery over the folder:\n{got}---\n"
              f"{without_times(expected)}---")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    readme, suite, reference_dir = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    source = os.path.join(reference_dir, "gdb13_1201")
    if not os.path.isdir(source):
        print(f"{source} is absent: skipped")
        return SKIPPED
    block = readme_block(readme)

    with tempfile.TemporaryDirectory() as tmp:
        molecules = os.path.join(tmp, "molecules")
        os.mkdir(molecules)
        for name in sorted(f for f in os.listdir(source) if f.endswith(".mol"))[:MOLECULES]:
            shutil.copy(os.path.join(source, name), molecules)
        expected = one_battery(suite, molecules, os.path.join(tmp, "reference"))
        if not check(expected.count(" has assembly index: ") == MOLECULES,
                     f"the reference battery gave {expected.count(' has assembly index: ')} indices, "
                     f"not {MOLECULES}"):
            return report()
        broken = os.path.join(molecules, BROKEN + ".mol")
        folders = {BROKEN_FOLDER: molecules, GOOD_FOLDER: molecules,
                   EMPTY_FOLDER: os.path.join(tmp, "empty"),
                   NO_MOLFILE_FOLDER: os.path.join(tmp, "no molfile")}
        os.mkdir(folders[EMPTY_FOLDER])
        os.mkdir(folders[NO_MOLFILE_FOLDER])
        for name in NO_MOLFILE_FILES:
            open(os.path.join(folders[NO_MOLFILE_FOLDER], name), "w").close()

        for shell in ("sh", "bash"):
            place = os.path.join(tmp, shell)
            os.mkdir(place)
            os.symlink(os.path.dirname(suite), os.path.join(place, "build"))
            suites = {ABSOLUTE: suite, RELATIVE: os.path.join("build", os.path.basename(suite))}
            for jobs, folder, named in RUNS:
                if folder == BROKEN_FOLDER:
                    with open(broken, "w") as out:
                        out.write(BROKEN_MOLFILE)
                elif os.path.exists(broken):
                    os.remove(broken)
                env = dict(os.environ, suite=suites[named], molecules=folders[folder], jobs=str(jobs))
                before = tree(place)
                run = subprocess.run([shell, "-c", block], cwd=place, env=env, capture_output=True, text=True)
                what = f"{shell}, jobs={jobs}, {folder} folder, suite {suites[named]}"
                output = f"\n--- stdout\n{run.stdout}--- stderr\n{run.stderr}---"
                if folder in (EMPTY_FOLDER, NO_MOLFILE_FOLDER):
                    check_no_molfile(what, run, output, folders[folder], before, tree(place))
                    continue
                if not check(os.path.isdir(os.path.join(place, "run")), f"{what}: no folder run{output}"):
                    continue
                parts = sorted(d for d in os.listdir(os.path.join(place, "run")) if d.startswith("part."))
                check(len(parts) == jobs, f"{what}: the run folder holds {parts}, not {jobs} parts")
                if folder == BROKEN_FOLDER:
                    check_part_failed(what, run, output, place, parts)
                else:
                    check_one_battery(what, run, output, place, expected)
    return report()


def report():
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print(f"the README's every-core block: {len(RUNS)} runs under each of sh and bash as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
