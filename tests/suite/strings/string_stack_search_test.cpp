// The stack string search with interval clearing, in process.
#include <gtest/gtest.h>

#include <sstream>

#include "suite/strings/string_stack_search.h"
#include "tests/suite/strings/string_test_support.h"

using namespace stringtest;

namespace {

int topoIndex(const std::string& text) {
    useString(text);
    lightAssemblyMap.clear();
    return indexWritten([](std::ostream& out) { return bnbStringTopo(out); });
}

// The maximal repeats of abcXabcY do not overlap and come in a pair: the root
// clears at once to [(0, 3)] with 2 saved bonds.
TEST(StringTopoClear, ClearingAtTheRoot) {
    stringModeGuard restore;
    useString("abcXabcY");
    stringAssemblyState root = stateOf({{0, 3}, {4, 3}});
    std::vector<stringPairMatching> pairs;
    std::vector<fixedIntervalMap> covered;
    std::vector<std::vector<interval>> pieces;
    std::vector<interval> cleared, state;
    bool clearedAny = false;
    stringEnumTopoClear(root, pairs, covered, pieces, cleared, true, clearedAny, -1);
    EXPECT_TRUE(clearedAny);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(cleared, (std::vector<interval>{{0, 3}, {4, 3}}));
    EXPECT_EQ(intervalClearer(pieces, cleared, state), 2);
    EXPECT_EQ(state, (std::vector<interval>{{0, 3}}));
    EXPECT_TRUE(initialHash.empty());
    EXPECT_EQ(topoIndex("abcXabcY"), 5);
}

TEST(StringTopoClear, IndicesOfSmallStrings) {
    stringModeGuard restore;
    const struct {
        const char* text;
        int index;
    } cases[] = {{"", -1}, {"a", 0}, {"abcd", 3}, {"abab", 2}, {"abcabc", 3}, {"aaaaaaaa", 3}};
    for (const auto& c : cases) {
        const int index = topoIndex(c.text);
        // An approximation: never below the exact index, never above length - 1.
        EXPECT_GE(index, c.index) << c.text;
        EXPECT_LE(index, std::max(static_cast<int>(std::string(c.text).size()) - 1, -1)) << c.text;
    }
}

// Discharging every pop frees the popped states and gives the same index.
TEST(StringTopoClear, DischargeEveryPop) {
    stringModeGuard restore;
    settingsGuard settings;
    const int usual = topoIndex("abcabcXabcabcY");
    DISCHARGE_FREQUENCY = 1;
    testing::internal::CaptureStdout();
    const int discharged = topoIndex("abcabcXabcabcY");
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(discharged, usual);
    EXPECT_NE(console.find("Discharging hash table...\n"), std::string::npos);
}

TEST(IntervalClearer, CutsTheRunsAroundTheClearedCopies) {
    std::vector<std::vector<interval>> pieces{{{0, 10}}};
    std::vector<interval> cleared{{1, 3}, {6, 3}}, state;
    // The run (0, 10) less both copies leaves (0, 1), (4, 2) and (9, 1).
    EXPECT_EQ(intervalClearer(pieces, cleared, state), 2);
    EXPECT_EQ(state, (std::vector<interval>{{1, 3}, {4, 2}}));
    std::vector<std::vector<interval>> none;
    std::vector<interval> nothing, out;
    EXPECT_EQ(intervalClearer(none, nothing, out), 0);
    EXPECT_TRUE(out.empty());
}

}  // namespace
