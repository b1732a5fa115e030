// The branch and bound's run under a budget: for as long as it searches, a
// timed search makes the calculator's own check (timeLimitReached) the check
// of sliced work, so that a budget spent inside a growth or release of its
// tables stops the search there; an untimed one leaves the poll alone.
#include <gtest/gtest.h>

#include <fstream>

#include "calculator/branch_and_bound.h"
#include "calculator/search_limits.h"
#include "tests/calculator/test_support.h"
#include "tests/common/budget_between_slices.h"

namespace {

TEST(BranchAndBound, MakesItsOwnCheckTheCheckBetweenSlicesOfATimedSearch) {
    const restoreOnExit restore(interruptFlag, minAIfound);
    scratchFolder dir;
    expectTheSearchInstallsItsCheckBetweenSlices(
        [&](long budget) {
            clearPathMap();
            minAssemblyPath = nullptr;
            runTimeMax = budget;
            std::ofstream out(dir.file("result"));
            molGraph chain = carbonChain(9);
            improvedBnB(chain, out);
            clearPathMap();
            minAssemblyPath = nullptr;
        },
        timeLimitReached);
}

}  // namespace
