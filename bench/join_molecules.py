#!/usr/bin/env python3
"""Joins molfiles into one molecule by single bonds, for benchmarks that
need molecules larger than the reference sets hold.

usage: join_molecules.py FOLDER OUT FILE ...
  writes OUT: the molecules FILE ... of FOLDER in one V2000 molfile, atom 1
  of each bonded to atom 1 of the next.
"""
import os
import sys


def join(folder, out, files):
    atoms, bonds, starts = [], [], []
    for f in files:
        lines = open(os.path.join(folder, f)).read().split("\n")
        a, b = int(lines[3][0:3]), int(lines[3][3:6])
        shift = len(atoms)
        starts.append(shift + 1)
        atoms += lines[4:4 + a]
        for line in lines[4 + a:4 + a + b]:
            bonds.append("%3d%3d%s" % (int(line[0:3]) + shift, int(line[3:6]) + shift, line[6:]))
    for first, second in zip(starts, starts[1:]):
        bonds.append("%3d%3d  1  0  0  0  0" % (first, second))
    with open(out, "w") as f:
        f.write("joined\n  reference molecules joined by single bonds\n\n")
        f.write("%3d%3d  0  0  0  0  0  0  0  0999 V2000\n" % (len(atoms), len(bonds)))
        f.write("\n".join(atoms + bonds) + "\nM  END\n")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    join(sys.argv[1], sys.argv[2], sys.argv[3:])
