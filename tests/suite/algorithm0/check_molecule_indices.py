#!/usr/bin/env python3
"""Runs veltrix-suite's exact graph search over every molecule of a folder
and compares each index with the folder's ma-index.csv.

usage: check_molecule_indices.py SUITE FOLDER SCRATCH [extra option ...]

The molecules are linked, never copied, into SCRATCH, where the program
writes its result and pathway files. Exits 77 (skipped) when FOLDER is
absent, 1 on any disagreement, 0 when every index matches.
"""
import csv
import os
import re
import shutil
import subprocess
import sys

SKIPPED = 77
RESULT_LINE = re.compile(r"^(.*) has assembly index: (-?\d+)$", re.M)


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    suite, folder, scratch = (os.path.abspath(p) for p in sys.argv[1:4])
    extra = sys.argv[4:]
    index_file = os.path.join(folder, "ma-index.csv")
    if not os.path.isfile(index_file):
        print("molecule folder %s is absent; skipped" % folder)
        return SKIPPED

    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    with open(index_file) as f:
        expected = [(row["file_name"], int(row["assembly_idx"])) for row in csv.DictReader(f)]

    failures = []
    for file_name, index in expected:
        name = file_name[:-len(".mol")] if file_name.endswith(".mol") else file_name
        os.symlink(os.path.join(os.path.abspath(folder), file_name), os.path.join(scratch, name + ".mol"))
        run = subprocess.run([suite, name, "-runStrings=0"] + extra, cwd=scratch,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        with open(os.path.join(scratch, name + "Out")) as out:
            match = RESULT_LINE.search(out.read())
        got = int(match.group(2)) if match else None
        if run.returncode != 0 or got != index:
            failures.append("%s: expected %d, got %s (status %d) %s" %
                            (file_name, index, got, run.returncode, run.stderr.decode().strip()))
        if "-pathway=0" not in extra and not os.path.isfile(os.path.join(scratch, name + "Pathway")):
            failures.append("%s: no pathway file" % file_name)
        for suffix in (".mol", "Out", "Pathway"):
            path = os.path.join(scratch, name + suffix)
            if os.path.lexists(path):
                os.remove(path)

    print("%d molecules, %d disagreements" % (len(expected), len(failures)))
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
