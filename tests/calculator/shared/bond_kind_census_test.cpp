// Bond kinds: the key of a bond's kind and the census of kinds over a graph.
#include <gtest/gtest.h>

#include "calculator/shared/bond_kind_census.h"
#include "tests/common/test_helpers.h"

using namespace testhelpers;

namespace {

TEST(BondKindKey, OrdersTypesBytewiseAndStoresTheRawOrderByte) {
    // Types are ordered bytewise, so "C" comes before "Cl" whichever is passed first, and the bond
    // order sits between them as one raw byte.
    EXPECT_EQ(bondKindKey("Cl", "C", 1), std::string("C\x01" "Cl"));
    EXPECT_EQ(bondKindKey("O", "C", 2), std::string("C\x02O"));
    EXPECT_EQ(bondKindKey("N", "N", 3), std::string("N\x03N"));
    // Only the order's low byte is kept, so 257 gives the same key as 1.
    EXPECT_EQ(bondKindKey("C", "O", 257), bondKindKey("O", "C", 1));
    EXPECT_NE(bondKindKey("C", "O", 1), bondKindKey("C", "O", 2));
}

TEST(BondKindCensus, CountsEachBondOnceAndKeepsTheFirstTriple) {
    molGraph g = graphFromEdges("O C C O", {{0, 1}, {1, 2}, {3, 2}});
    bondKindCensus census;
    g.writeEdgeList(census);
    ASSERT_EQ(census.size(), 2u);
    // The two C-O bonds, (0,1) and (3,2), count 2 and keep the endpoints of the first one; the
    // single C-C bond counts 1.
    const auto& co = census.at(bondKindKey("C", "O", 1));
    EXPECT_EQ(co.first, 2);
    EXPECT_EQ(co.second.first, 0);
    EXPECT_EQ(co.second.second, 1);
    EXPECT_EQ(census.at(bondKindKey("C", "C", 1)).first, 1);
}

}  // namespace
