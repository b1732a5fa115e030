// The bound arithmetic both searches prune with, worked by hand: the joins
// that build a fragment, the split bound S(j) and the overlap bound O(b).
#include <gtest/gtest.h>

#include <vector>

#include "calculator/shared/saving_bounds.h"

namespace {

TEST(JoinsToBuild, SmallestPowerOfTwoAtLeastB) {
    const int expected[][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {512, 9}};
    for (const auto& e : expected) EXPECT_EQ(joinsToBuild(e[0]), e[1]) << e[0];
}

struct joinsCase { int bonds; int joins; };
const joinsCase JOINS[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {512, 9}};

TEST(JoinsToBuild, IsCeilingOfLog2) {
    for (const joinsCase& c : JOINS) EXPECT_EQ(joinsToBuild(c.bonds), c.joins) << c.bonds;
}

struct splitCase { std::vector<int> counts; int j; int expected; };
const splitCase SPLITS[] = {
    {{2, 3}, 2, 1},  // 1 + 1 - 1
    {{2, 3}, 3, 1},  // (2 - 1) + (3 - 1) - 2
    {{}, 2, -1},
    {{8}, 4, 4},     // 8 - 2 - 2
    {{7}, 3, 2},     // 7 - 3 - 2
};

TEST(SplitBound, SumsWhatCopiesOfJBondsCouldSave) {
    for (const splitCase& c : SPLITS) EXPECT_EQ(splitBound(c.counts, c.j), c.expected) << c.j;
}

struct overlapCase { int b; std::vector<int> counts; std::vector<int> covered; int expected; };
const overlapCase OVERLAPS[] = {
    {2, {5, 4}, {5, 3}, 2},  // (4 + 2) / 2 - 1
    {3, {6}, {4}, 1},        // o = 3, g = 3: 2 + 1 - 2
    {3, {6}, {}, -2},        // no entries: -L(3)
    {4, {4, 4}, {4, 4}, 4},  // 3 + 3 - 2
    {3, {6}, {6}, 2},        // o = 6, g = 0: 4 - 2
};

TEST(OverlapBound, SplitsCoveredAndUncoveredBonds) {
    for (const overlapCase& c : OVERLAPS) EXPECT_EQ(overlapBound(c.b, c.counts, c.covered), c.expected) << c.b;
}

}  // namespace
