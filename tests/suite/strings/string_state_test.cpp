// String search states: initial intervals, fragmenting, memo keys and the
// simple bound, on strings worked by hand.
#include <gtest/gtest.h>

#include <vector>

#include "suite/strings/string_state.h"
#include "suite/strings/substring_ids.h"
#include "tests/suite/strings/string_test_support.h"

using namespace stringtest;

namespace {

TEST(PreprocessString, RunsOfRepeatedCharacters) {
    const struct {
        std::string text;
        std::vector<interval> runs;
    } cases[] = {{"", {}},
                 {"a", {}},
                 {"ab", {}},
                 // Positions 0 and 2 are marked but not consecutive.
                 {"aba", {}},
                 {"aa", {{0, 2}}},
                 {"aab", {{0, 2}}},
                 {"abab", {{0, 4}}},
                 {"abcab", {{0, 2}, {3, 2}}}};
    for (const auto& c : cases) {
        stringModeGuard restore;
        useString(c.text);
        EXPECT_EQ(preprocessString(originalString), c.runs) << c.text;
        EXPECT_EQ(preprocessStringRev(originalString), c.runs) << c.text;
    }
}

TEST(PreprocessString, JoinUnitsKeepEveryRun) {
    stringModeGuard restore;
    useString("abab");
    atomSplit = false;
    // Units ab, ba, ab: positions 0 and 2 marked, each covering two characters.
    EXPECT_EQ(preprocessString(originalString), (std::vector<interval>{{0, 3}}));
}

// The abab root [(0, 4)] by (0, 2)/(2, 2): the gap and both ends are shorter
// than 2, so only the kept copy is left.
TEST(StringFragment, BothCopiesInOneRun) {
    stringModeGuard restore;
    useString("abab");
    stringAssemblyState root = stateOf({{0, 4}}), child;
    stringPairMatching pair{{0, 2}, {2, 2}, 0, 0, 2};
    std::vector<std::vector<interval>> pieces{{{0, 4}}};
    ASSERT_TRUE(stringFragment(root, pair, child, false, pieces));
    EXPECT_EQ(child.intervals, (std::vector<interval>{{0, 2}}));
    EXPECT_EQ(child.depth, 2);
    EXPECT_EQ(child.savedBonds, 0);
}

// Copies in two runs split both; a rest of one unit is dropped; the runs of
// other intervals are kept in list order.
TEST(StringFragment, CopiesInTwoRunsSplitBoth) {
    stringModeGuard restore;
    useString("xabcyyabcxzz");
    stringAssemblyState parent = stateOf({{0, 5}, {5, 5}, {10, 2}}), child;
    stringPairMatching pair{{1, 3}, {6, 3}, 0, 1, 3};
    std::vector<std::vector<interval>> pieces{{{0, 5}}, {{5, 5}}, {{10, 2}}};
    ASSERT_TRUE(stringFragment(parent, pair, child, true, pieces));
    // Host 1 (0, 5): before (0, 1) and after (4, 1) are single units;
    // host 2 (5, 5): before (5, 1), after (9, 1).
    EXPECT_EQ(child.intervals, (std::vector<interval>{{1, 3}, {10, 2}}));
    EXPECT_EQ(pairHash.count({1, 3}), 1u);
}

TEST(StringFragment, PairOutsideEveryRunIsSkipped) {
    stringModeGuard restore;
    useString("abab");
    stringAssemblyState parent = stateOf({{0, 4}}), child;
    stringPairMatching pair{{0, 2}, {2, 2}, 0, 0, 2};
    std::vector<std::vector<interval>> pieces{{{1, 2}}};
    EXPECT_FALSE(stringFragment(parent, pair, child, false, pieces));
    EXPECT_TRUE(child.intervals.empty());
    std::vector<std::vector<interval>> none;
    EXPECT_FALSE(stringFragment(parent, pair, child, false, none));
}

TEST(StringStateKeys, SlotZeroFirstTheRestSorted) {
    stringModeGuard restore;
    useString("abcdefghijk");
    pairHash[{0, 2}] = 4;
    pairHash[{5, 3}] = 7;
    pairHash[{9, 2}] = 1;
    EXPECT_EQ(stateOf({{0, 2}, {5, 3}, {9, 2}}).hashf2(), (std::vector<int>{4, 1, 7}));
    EXPECT_EQ(stateOf({{0, 2}, {5, 3}, {1, 1}}).hashf2(), (std::vector<int>{4, -1, 7}));
    pairHashPrint[{5, 3}] = {2, 1};
    EXPECT_EQ(stateOf({{5, 3}, {0, 2}}).hashf2Print(), (std::vector<int>{2, -1}));
}

TEST(StringStateBound, MaxDupBondsByIntervalLengths) {
    const struct {
        std::vector<int> lengths;
        int bound;
    } cases[] = {{{2}, 0}, {{3}, 0}, {{5}, 1}, {{8}, 4}, {{6, 6}, 7}, {{2, 3, 4}, 3}, {{1}, 0}, {{}, 0}};
    for (const auto& c : cases) {
        stringAssemblyState s;
        for (int length : c.lengths) s.intervals.emplace_back(0, length);
        EXPECT_EQ(s.maxDupBonds(), c.bound) << testing::PrintToString(c.lengths);
    }
}

}  // namespace
