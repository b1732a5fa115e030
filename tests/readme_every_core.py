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
  - with the malformed molfile, the block fails, names on standard error the
    part that failed and its console, and leaves no listOut (also when an
    earlier run left one);
  - without it, runs with 7 and then 2 parts each give the listOut of one
    battery over the whole folder, the times aside: the parts of the earlier
    run must not leak into the later one.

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

# (jobs, whether the malformed molfile is in the folder), run in this order
# in the same place.
RUNS = [(3, True), (7, False), (2, False), (4, True)]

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

        for shell in ("sh", "bash"):
            place = os.path.join(tmp, shell)
            os.mkdir(place)
            for jobs, with_broken in RUNS:
                if with_broken:
                    with open(broken, "w") as out:
                        out.write(BROKEN_MOLFILE)
                elif os.path.exists(broken):
                    os.remove(broken)
                env = dict(os.environ, suite=suite, molecules=molecules, jobs=str(jobs))
                run = subprocess.run([shell, "-c", block], cwd=place, env=env, capture_output=True, text=True)
                what = f"{shell}, jobs={jobs}{' with ' + BROKEN if with_broken else ''}"
                output = f"\n--- stdout\n{run.stdout}--- stderr\n{run.stderr}---"
                listout = os.path.join(place, "run", "listOut")
                if not check(os.path.isdir(os.path.join(place, "run")), f"{what}: no folder run{output}"):
                    continue
                parts = sorted(d for d in os.listdir(os.path.join(place, "run")) if d.startswith("part."))
                check(len(parts) == jobs, f"{what}: the run folder holds {parts}, not {jobs} parts")
                if with_broken:
                    check(run.returncode != 0, f"{what}: status 0 although a part failed{output}")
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
                else:
                    if check(run.returncode == 0 and os.path.exists(listout),
                             f"{what}: status {run.returncode}, listOut {'written' if os.path.exists(listout) else 'missing'}{output}"):
                        got = without_times(open(listout).read())
                        check(got == without_times(expected),
                              f"{what}: listOut differs from one battery over the folder:\n{got}---\n"
                              f"{without_times(expected)}---")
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
