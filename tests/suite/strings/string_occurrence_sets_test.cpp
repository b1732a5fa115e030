// Occurrence sets of substrings: the interval unions, the compatibility rule
// and duplicate test, every pairing form and the candidate orders.
#include <gtest/gtest.h>

#include <vector>

#include "suite/strings/substring_ids.h"
#include "tests/suite/strings/string_test_support.h"

using namespace stringtest;

namespace {

std::vector<interval> runsOf(const fixedIntervalMap& map) { return {map.runs.begin(), map.runs.end()}; }

TEST(FixedIntervalMap, InsertionOrderDecidesCoveredAndSplit) {
    const struct {
        const char* name;
        std::vector<int> starts;
        std::vector<interval> runs;
        int covered;
        bool split;
    } cases[] = {{"in_order", {0, 5}, {{0, 3}, {5, 3}}, 6, false},
                 {"reversed", {5, 0}, {{0, 3}, {5, 3}}, 3, true},
                 {"touching_runs_join", {0, 3}, {{0, 6}}, 6, false},
                 {"overlapping_in_order", {0, 1, 2}, {{0, 5}}, 5, false},
                 {"same_start_twice", {4, 4}, {{4, 3}}, 3, false},
                 {"bridging_two_runs", {0, 6, 3}, {{0, 9}}, 9, false}};
    for (const auto& c : cases) {
        fixedIntervalMap map(3);
        for (int start : c.starts) map.insert(start);
        EXPECT_EQ(runsOf(map), c.runs) << c.name;
        EXPECT_EQ(map.covered, c.covered) << c.name;
        EXPECT_EQ(map.split, c.split) << c.name;
    }
}

stringSet setOf(unsigned long size, unsigned long hosts, const std::vector<stringMatching>& matches) {
    stringSet set(size, hosts);
    for (const stringMatching& m : matches) set.insert(m);
    return set;
}

// In aaaa the length-2 occurrences at 0 and 2 touch and coexist, those at 0
// and 1 overlap; occurrences in two intervals always coexist.
TEST(StringSets, CompatibilityAndTheDuplicateTest) {
    EXPECT_TRUE(compatible({0, 2, 0}, {2, 2, 0}));
    EXPECT_FALSE(compatible({0, 2, 0}, {1, 2, 0}));
    EXPECT_FALSE(compatible({1, 2, 0}, {2, 2, 0}));
    EXPECT_FALSE(compatible({0, 2, 0}, {0, 2, 0}));
    EXPECT_TRUE(compatible({0, 2, 0}, {0, 2, 1}));
    EXPECT_TRUE(setOf(2, 1, {{0, 2, 0}, {1, 2, 0}, {2, 2, 0}}).hasDuplicate());
    EXPECT_FALSE(setOf(2, 1, {{0, 2, 0}, {1, 2, 0}}).hasDuplicate());
    EXPECT_TRUE(setOf(2, 2, {{0, 2, 0}, {5, 2, 1}}).hasDuplicate());
    EXPECT_FALSE(setOf(2, 2, {}).hasDuplicate());
}

// aaaa as one interval (0, 4): the three length-2 occurrences. Only 0 and 2
// pair; the occurrence at 2 ends the interval and does not grow.
TEST(StringSets, PairingGrowthAndCoverage) {
    std::vector<interval> intervals{{0, 4}};
    stringSet set = setOf(2, 1, {{0, 2, 0}, {1, 2, 0}, {2, 2, 0}});
    std::vector<stringPairMatching> pairs;
    set.matchList(pairs);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, interval(0, 2));
    EXPECT_EQ(pairs[0].second, interval(2, 2));
    EXPECT_EQ(pairs[0].size, 2);

    std::vector<stringMatching> grown;
    std::vector<fixedIntervalMap> covered(1);
    pairs.clear();
    EXPECT_TRUE(set.matchList(grown, pairs, covered, intervals));
    EXPECT_EQ(pairs.size(), 1u);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_EQ(grown[0].start, 0);
    EXPECT_EQ(grown[0].length, 3);
    EXPECT_EQ(runsOf(covered[0]), (std::vector<interval>{{0, 4}}));

    std::vector<stringMatching> grownRec;
    std::vector<fixedIntervalMap> coveredRec(1);
    EXPECT_TRUE(set.matchListRec(grownRec, coveredRec, intervals));
    EXPECT_EQ(grownRec.size(), 1u);
    EXPECT_EQ(runsOf(coveredRec[0]), runsOf(covered[0]));

    std::vector<stringMatching> none;
    std::vector<stringPairMatching> noPairs;
    stringSet lonely = setOf(2, 1, {{0, 2, 0}, {1, 2, 0}});
    EXPECT_FALSE(lonely.matchList(none, noPairs, intervals));
    EXPECT_TRUE(none.empty());
}

// Each compatible unordered pair once, the first copy being the occurrence
// asked for first.
TEST(StringSets, PairsOfOneOccurrenceAreListedOnce) {
    std::vector<interval> intervals{{0, 6}};
    stringSet set = setOf(2, 1, {{0, 2, 0}, {2, 2, 0}, {4, 2, 0}});
    std::vector<stringPairMatching> pairs;
    set.matchList(1, pairs, intervals);
    EXPECT_EQ(pairs.size(), 2u);
    set.matchList(1, pairs, intervals);
    EXPECT_EQ(pairs.size(), 2u);
    set.matchList(0, pairs, intervals);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[2].first, interval(0, 2));
    EXPECT_EQ(pairs[2].second, interval(4, 2));
}

// The topological marking records each marked occurrence and, from the
// second round on, marks its prefix and suffix one unit shorter.
TEST(StringSets, TopoRecordsMarkedOccurrences) {
    std::vector<interval> intervals{{0, 8}};
    stringSet set = setOf(3, 1, {{0, 3, 0}, {1, 3, 0}, {4, 3, 0}});
    intervalLevel level;
    std::vector<stringMatching> grown;
    EXPECT_TRUE(set.topo(grown, level, intervals, 7));
    EXPECT_EQ(level.at({0, 3}), std::make_pair(7, 0));
    EXPECT_EQ(level.at({1, 3}), std::make_pair(7, 1));
    EXPECT_EQ(level.at({4, 3}), std::make_pair(7, 2));
    EXPECT_EQ(level.at({0, 2}).first, -1);
    EXPECT_EQ(level.at({5, 2}), std::make_pair(-1, 0));
    EXPECT_EQ(grown.size(), 3u);

    intervalLevel first;
    std::vector<fixedIntervalMap> covered(1, fixedIntervalMap(3));
    grown.clear();
    EXPECT_TRUE(set.topo(grown, first, covered, intervals, 1));
    EXPECT_EQ(first.count({0, 2}), 0u);
    EXPECT_EQ(first.size(), 3u);
}

// Shorter first, then the smaller id (read through pairHash, which an absent
// interval enters with 0), then the root number; ppCompare2 by start alone.
TEST(CandidateOrders, LengthThenIdThenRootNumber) {
    stringModeGuard restore;
    useString("abcabc");
    interval ab{0, 2}, bc{1, 2}, abc{0, 3};
    canonise(ab);
    canonise(bc);
    candidatePair shortPair{ab, {3, 2}}, longPair{abc, {3, 3}}, otherShort{bc, {4, 2}};
    EXPECT_TRUE(ppCompare(shortPair, longPair));
    EXPECT_FALSE(ppCompare(longPair, shortPair));
    EXPECT_TRUE(ppCompare(shortPair, otherShort));
    // Equal lengths read the ids, entering absent intervals with id 0.
    candidatePair laterLong{{3, 3}, {0, 3}};
    ppCompare(longPair, laterLong);
    EXPECT_EQ(pairHash.at(abc), 0);
    EXPECT_EQ(pairHash.at({3, 3}), 0);

    useString("abcabc", true);
    initialHash[{1, 2}] = 0;
    candidatePair x{{0, 2}, {3, 2}}, y{{1, 2}, {4, 2}};
    // Pathway mode fills pairHashPrint; both compare as id 0 here, so the
    // root numbers decide (absent counts as -1).
    EXPECT_TRUE(ppCompare(x, y));
    EXPECT_FALSE(ppCompare(y, x));
    EXPECT_TRUE(ppCompare2(x, y));
    EXPECT_FALSE(ppCompare2(y, x));
}

}  // namespace
