// Bounds on saveable bonds, worked by hand: every case lists the fragment
// sizes (or covered counts) and the value the bound must give.
#include <gtest/gtest.h>

#include <vector>

#include "suite/core/core_types.h"
#include "suite/core/state_bounds.h"
#include "tests/common/test_helpers.h"

using namespace testhelpers;

namespace {

// A state whose fragments have the given bond counts, laid out one after
// another so they stay disjoint.
lightAssemblyState stateOf(const std::vector<int>& sizes) {
    lightAssemblyState s;
    int offset = 0;
    for (int b : sizes) {
        s.fragments.push_back(edgeRun(offset, b));
        offset += b;
    }
    return s;
}

struct plainCase { std::vector<int> sizes; int expected; };
const plainCase PLAIN[] = {
    {{3, 2}, 1},  // S(2) = 1, S(3) = 1
    {{8}, 4},     // S(4) = S(8) = 4: a chain of 8 bonds saves at most 4
    {{2, 2, 2}, 2},
    {{}, -1},
};

TEST(MaxDupBonds, PlainFormRunsUpToFragmentZero) {
    for (const plainCase& c : PLAIN) {
        lightAssemblyState s = stateOf(c.sizes);
        EXPECT_EQ(s.maxDupBonds(), c.expected);
    }
}

struct limitCase { std::vector<int> sizes; int limit; int expected; };
const limitCase LIMITED[] = {
    {{8}, 1, 3},  // S(2) alone
    {{8}, 2, 3},  // S(2) alone
    {{8}, 3, 3},
    {{8}, 4, 4},
};

TEST(MaxDupBonds, LimitedFormStopsAtTheLimit) {
    for (const limitCase& c : LIMITED) {
        lightAssemblyState s = stateOf(c.sizes);
        EXPECT_EQ(s.maxDupBonds(c.limit), c.expected) << c.limit;
    }
}

TEST(MaxDupBonds, CoveredFormOfSizeTwoHalvesTheEvenParts) {
    lightAssemblyState s = stateOf({5, 4});
    std::vector<int> counts{5, 4};
    std::vector<edgeMask> covered{edgeRun(0, 5), edgeRun(5, 3)};
    EXPECT_EQ(s.maxDupBonds(counts, 2, covered), 2);
}

TEST(MaxDupBonds, SizeTableOfTwoLevelsUsesRowZeroOnly) {
    lightAssemblyState s = stateOf({5, 4});
    std::vector<std::vector<edgeMask>> coverage{{edgeRun(0, 5), edgeRun(5, 3)}};
    std::vector<int> out;
    std::vector<std::vector<int>> work;
    s.maxDupBonds(out, 2, coverage, work);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], 2);  // 5 / 2 + 3 / 2 - 1
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(work[0], (std::vector<int>{2, 1}));
}

TEST(MaxDupBonds, SizeTableOfThreeLevels) {
    lightAssemblyState s = stateOf({6});
    std::vector<std::vector<edgeMask>> coverage{{edgeRun(0, 6)}, {edgeRun(0, 6)}};
    std::vector<int> out;
    std::vector<std::vector<int>> work;
    s.maxDupBonds(out, 3, coverage, work);
    EXPECT_EQ(out, (std::vector<int>{2, 2}));
    EXPECT_EQ(work[1], (std::vector<int>{2}));  // two copies of 3 bonds fit in 6
}

struct truncateCase { int first; int second; int expected; };
// Fragment 0 of 2 bonds, fragment 1 of 6 bonds; `first` and `second` cover
// that many bonds of fragment 1.
const truncateCase TRUNCATES[] = {
    {2, 6, 2},  // r = 1 + 1 - 1, t - 1 = (1 + 3 - 1) - 1
    {6, 6, 3},  // r = 1 + 3 - 1
    {0, 0, 0},  // r = 1 - 1, t - 1 = -1
};

TEST(TruncateMax2, TakesTheLargerOfBothCoverings) {
    for (const truncateCase& c : TRUNCATES) {
        lightAssemblyState s = stateOf({2, 6});
        edgeMask first = edgeRun(2, c.first), second = edgeRun(2, c.second);
        EXPECT_EQ(truncateMax2(s, first, second), c.expected) << c.first << " " << c.second;
    }
}

TEST(TruncateMax2, OneFragmentGivesZero) {
    lightAssemblyState s = stateOf({4});
    edgeMask first = edgeRun(0, 4), second = edgeRun(0, 4);
    EXPECT_EQ(truncateMax2(s, first, second), 0);
}

}  // namespace
