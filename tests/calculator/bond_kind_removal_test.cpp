// The removal of bond kinds that occur once, as the calculator does it.
#include <gtest/gtest.h>

#include <set>

#include "calculator/bond_kind_removal.h"
#include "tests/calculator/test_support.h"

namespace {

// C-C and C-O each occur once, so both bonds go while all three atoms stay, now unbonded.
TEST(PreprocessWriteback, CarbonCarbonOxygenLosesBothBonds) {
    molGraph g = graphFromEdges("C C O", {{0, 1}, {1, 2}});
    // The placeholder triple shows that preprocessWriteback replaces what the vector held:
    // afterwards it holds exactly the two removed bonds.
    std::vector<edgeTriple> removed{{7, 8, 9}};
    molGraph search = preprocessWriteback(g, removed);
    EXPECT_EQ(search.atoms.size(), 3u);
    EXPECT_EQ(search.bondCount, 0);
    ASSERT_EQ(removed.size(), 2u);
    std::set<std::pair<int, int>> ends;
    for (const auto& e : removed) ends.insert({e.first, e.second});
    EXPECT_EQ(ends, (std::set<std::pair<int, int>>{{0, 1}, {1, 2}}));
    EXPECT_EQ(g.bondCount, 2);  // the input is not changed
}

TEST(PreprocessWriteback, ChainOfOneKindKeepsEveryEdgeInOrder) {
    // The edges are given out of order, and the one C-C kind occurs four times, so nothing is
    // removed and the search graph keeps the input's edge order.
    molGraph g = graphFromEdges("C C C C C", {{3, 4}, {0, 1}, {2, 3}, {1, 2}});
    std::vector<edgeTriple> removed;
    molGraph search = preprocessWriteback(g, removed);
    EXPECT_TRUE(removed.empty());
    const auto before = g.writeEdgeList(), after = search.writeEdgeList();
    ASSERT_EQ(before.size(), after.size());
    for (size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(before[k].first, after[k].first);
        EXPECT_EQ(before[k].second, after[k].second);
    }
}

TEST(PreprocessWriteback, KindOccurringTwiceStaysEvenWhenTheBondsShareAnAtom) {
    // The C-O kind occurs at bonds 0-1 and 1-2, both on atom 1, and stays; C-N occurs once, so
    // only bond 1-3 is removed.
    molGraph g = graphFromEdges("O C O N", {{0, 1}, {1, 2}, {1, 3}});
    std::vector<edgeTriple> removed;
    molGraph search = preprocessWriteback(g, removed);
    EXPECT_EQ(search.bondCount, 2);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].first, 1);
    EXPECT_EQ(removed[0].second, 3);
}

}  // namespace
