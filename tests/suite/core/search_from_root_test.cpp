// The run every graph search of the suite makes from its root
// (searchFromRoot): for as long as it searches, a timed search makes the
// suite's own check (timeLimitReached) the check of sliced work, so that a
// budget spent inside a growth or release of its tables stops the search
// there; an untimed one leaves the poll alone. Seen through the drivers of
// the searches built on it, in both forms, and through the stack search,
// which installs the same check around its own loop.
#include <gtest/gtest.h>

#include <sstream>

#include "suite/core/recursive_search.h"
#include "suite/core/search_limits.h"
#include "suite/graph/crystal_approximation.h"
#include "suite/graph/memory_saving_search.h"
#include "suite/graph/stack_search.h"
#include "tests/common/budget_between_slices.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

struct driverCase {
    const char* name;
    void (*driver)(molGraph&, std::ostream&);
};
void PrintTo(const driverCase& c, std::ostream* out) { *out << c.name; }

class SearchFromRoot : public testing::TestWithParam<driverCase> {};

TEST_P(SearchFromRoot, MakesTheSuitesCheckTheCheckBetweenSlicesOfATimedSearch) {
    const settingsGuard settings;
    expectTheSearchInstallsItsCheckBetweenSlices(
        [&](long budget) {
            resetSearchState();
            runTimeMax = budget;
            moleculeName = "";  // no pathway file from these runs
            molGraph chain = carbonChain(9);
            std::ostringstream result;
            GetParam().driver(chain, result);
            EXPECT_EQ(result.str(), "3\n");
        },
        timeLimitReached);
    resetSearchState();
}

INSTANTIATE_TEST_SUITE_P(GraphSearches, SearchFromRoot,
                         testing::Values(driverCase{"exact", dagRecursive},
                                         driverCase{"exactRecording", dagRecursivePrint},
                                         driverCase{"memorySaving", memSavingRecursive},
                                         driverCase{"memorySavingRecording", memSavingRecursivePrint},
                                         driverCase{"crystal", bfaRecursive},
                                         driverCase{"crystalRecording", bfaRecursivePrint},
                                         driverCase{"stack", bnbLight}),
                         caseName());

}  // namespace
