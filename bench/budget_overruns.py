#!/usr/bin/env python3
"""How far past its -runTime budget each search ends: the rows of
tests/runtime_budgets.py (the same inputs, budgets and limits), each run
REPEATS times, one after the other. Prints one line a run:

  NAME: budget B s, status S, processor P s, past it +X s

and, per row, the largest overrun: "NAME: most past it +X s". The
processor time is the process's whole user and system time, from its start
(reading the input) to its end (the kernel giving its memory back), so the
overrun of a row whose budget counts from the start of the search includes
the reading. Compare builds by running this once for each, on a quiet
machine, or interleaved.

usage: budget_overruns.py VELTRIX SUITE TREE [REPEATS]

TREE is the top of a checkout (the lipid fixtures and the examples are read
from it); REPEATS defaults to 3.
"""
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from runtime_budgets import ROWS, STOPPED_WITHIN, make_inputs, row_budget, run  # noqa: E402

# The address space of every run, as the test limits it.
MEMORY_LIMIT = 4096 * 1024 * 1024


def main(argv):
    if len(argv) not in (4, 5):
        print(__doc__)
        return 2
    programs = {"veltrix": os.path.abspath(argv[1]), "suite": os.path.abspath(argv[2])}
    repeats = int(argv[4]) if len(argv) == 5 else 3
    limits = (MEMORY_LIMIT, None)
    inputs = tempfile.mkdtemp(prefix="budget_inputs_")
    try:
        make_inputs(os.path.abspath(argv[3]), inputs)
        for row in ROWS:
            name, program, options, inp = row[:4]
            budget = row_budget(programs, inputs, row, limits)
            if budget is None:
                print("%s: no budget (its first run found no improvement below the root's index)" % name, flush=True)
                continue
            most = None
            for _ in range(repeats):
                folder = tempfile.mkdtemp(prefix="budget_run_")
                try:
                    for entry in os.listdir(inputs):
                        source = os.path.join(inputs, entry)
                        (shutil.copytree if os.path.isdir(source) else shutil.copy)(source,
                                                                                   os.path.join(folder, entry))
                    status, _, seconds, _ = run(programs[program], folder, inp,
                                                options + ["-runTime=%d" % int(budget * 1000000)], limits,
                                                STOPPED_WITHIN * budget)
                finally:
                    shutil.rmtree(folder, ignore_errors=True)
                past = seconds - budget
                most = past if most is None else max(most, past)
                print("%s: budget %.2f s, status %s, processor %.2f s, past it %+.2f s"
                      % (name, budget, status, seconds, past), flush=True)
            print("%s: most past it %+.2f s" % (name, most), flush=True)
    finally:
        shutil.rmtree(inputs, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
