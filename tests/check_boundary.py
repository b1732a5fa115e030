#!/usr/bin/env python3
"""Checks the include boundary between the two programs and their shared code.

usage: check_boundary.py ROOT

Code under ROOT/suite may include calculator headers only from
calculator/shared/; code under ROOT/calculator/shared may include only other
shared headers (never a program's own header, its globals least of all);
code under ROOT/calculator/shared/run, how a run polls, stops and ends, may
include only other headers of run/ (nothing of the molecule's side).
Prints one line per offending include and exits 1 when there is any, 0 when
the tree keeps the boundary.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")


def sources(folder):
    for parent, _, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.join(parent, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    root = os.path.abspath(sys.argv[1])
    offences = []

    def check(folder, allowed, why):
        for path in sources(os.path.join(root, folder)):
            for number, header in includes(path):
                if not allowed(header):
                    offences.append("%s:%d: includes \"%s\": %s" % (os.path.relpath(path, root), number, header, why))

    check("suite", lambda h: not h.startswith("calculator/") or h.startswith("calculator/shared/"),
          "the suite may use only the calculator's shared code")
    check(os.path.join("calculator", "shared"), lambda h: h.startswith("calculator/shared/"),
          "shared code may include only shared headers")
    check(os.path.join("calculator", "shared", "run"), lambda h: h.startswith("calculator/shared/run/"),
          "the run's code may include only the run's headers")

    for line in offences:
        print(line)
    print("boundary: %d offending includes" % len(offences))
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main())
