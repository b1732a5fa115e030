// The algorithms whose entries are stand-ins in this build: choosing one
// ends the run with a message and a non-zero status. A case goes away with
// the stand-in it checks.
#include <gtest/gtest.h>

#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

struct unavailableCase {
    const char* name;
    const char* args;
};

class AlgorithmOfLaterWork : public ::testing::TestWithParam<unavailableCase> {};

// The entries not in this build say so and fail, never report an index.
TEST_P(AlgorithmOfLaterWork, SaysItIsNotAvailable) {
    const unavailableCase& c = GetParam();
    scratchFolder dir;
    runResult r = runSuite(dir, c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("not available in this build"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Values, AlgorithmOfLaterWork,
                         ::testing::Values(unavailableCase{"string1", "water -algoType=1"},
                                           unavailableCase{"string2", "water -algoType=2"},
                                           unavailableCase{"string3", "water -algoType=3"}),
                         caseName());

}  // namespace
