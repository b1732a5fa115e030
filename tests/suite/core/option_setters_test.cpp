// The option table of veltrix-suite and its setters, called in-process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/option_table.h"
#include "suite/core/globals.h"
#include "suite/core/option_setters.h"
#include "tests/suite/core/test_support.h"

namespace {

TEST(SuiteOptionTable, HoldsExactlyTheTenKeys) {
    // Clearing first makes the size check count only what fillFptrTable inserts.
    fptrTable.clear();
    fillFptrTable();
    const std::vector<std::string> keys = {"runTime",  "discharge",  "enumMax",     "searchDepth", "pathway",
                                           "algoType", "runStrings", "fusionDepth", "sdIncrement", "pathwayFolder"};
    EXPECT_EQ(fptrTable.size(), keys.size());
    for (const std::string& k : keys) EXPECT_EQ(fptrTable.count(k), 1u) << k;
    EXPECT_EQ(fptrTable.count("battery"), 0u);
    EXPECT_EQ(fptrTable.count("removeHydrogens"), 0u);
}

// target points at the global that the setter for key writes.
struct intSetterCase {
    const char* key;
    const char* value;
    int* target;
    int expected;
};

TEST(SuiteOptionTable, IntegerSettersStoreTheStrictValue) {
    suitetest::settingsGuard restore;
    fillFptrTable();
    // The cases show the setters reading only a leading decimal integer. "12abc" gives 12, " 3"
    // skips the space, "+4" gives 4, and "0x10" stops at the x and gives 0.
    const intSetterCase cases[] = {
        {"discharge", "12abc", &DISCHARGE_FREQUENCY, 12},
        {"discharge", "-5", &DISCHARGE_FREQUENCY, -5},
        {"searchDepth", " 3", &searchDepth, 3},
        {"algoType", "3x", &algoType, 3},
        {"fusionDepth", "2", &fusion_depth, 2},
        {"sdIncrement", "+4", &searchDepthIncrement, 4},
        {"enumMax", "0x10", &ENUM_MAX, 0},
    };
    for (const intSetterCase& c : cases) {
        std::string value = c.value;
        // at() throws on a missing key, so a misspelt key fails the test instead of inserting an
        // empty setter.
        fptrTable.at(c.key)(value);
        EXPECT_EQ(*c.target, c.expected) << c.key << "=" << c.value;
    }
}

TEST(SuiteOptionTable, FlagAndTextSetters) {
    suitetest::settingsGuard restore;
    struct flagCase {
        const char* value;
        bool expected;
    };
    // Any nonzero leading integer, including -1, turns runStrings on; "0abc" reads as 0.
    const flagCase cases[] = {{"0", false}, {"1", true}, {"2", true}, {"-1", true}, {"0abc", false}};
    for (const flagCase& c : cases) {
        std::string value = c.value;
        owRunStrings(value);
        EXPECT_EQ(runStrings, c.expected) << c.value;
    }
    std::string folder = "out/strings";
    owPathwayFolder(folder);
    EXPECT_EQ(pathwayFolder, "out/strings");
    std::string empty;
    // An empty folder value is stored as it stands rather than refused.
    owPathwayFolder(empty);
    EXPECT_EQ(pathwayFolder, "");
}

TEST(SuiteOptionTable, LaterRepetitionWins) {
    suitetest::settingsGuard restore;
    // The -colour option is not a table key and does not stop the parse; the second -searchDepth
    // overrides the first.
    const char* argv[] = {"veltrix-suite", "water", "-searchDepth=4", "-colour=1", "-searchDepth=6"};
    flagParser(5, const_cast<char**>(argv));
    EXPECT_EQ(searchDepth, 6);
}

struct refusedValue {
    const char* value;
};

class DischargeRefusal : public ::testing::TestWithParam<refusedValue> {};

// 0 would divide by zero at the first search step.
TEST_P(DischargeRefusal, EndsTheRunWithAMessage) {
    // EXPECT_EXIT runs the setter in a child process and expects exit code 1 with "discharge" in
    // its error output. The values cover zero, non-numeric, empty, all-zero and beyond-int text.
    std::string value = GetParam().value;
    EXPECT_EXIT(owDischarge(value), ::testing::ExitedWithCode(1), "discharge");
}

INSTANTIATE_TEST_SUITE_P(Values, DischargeRefusal,
                         ::testing::Values(refusedValue{"0"}, refusedValue{"abc"}, refusedValue{""},
                                           refusedValue{"0000"}, refusedValue{"3000000000"}));

}  // namespace
