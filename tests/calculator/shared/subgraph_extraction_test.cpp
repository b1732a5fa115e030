// Subgraph extraction and the union-find split of masks.
#include <gtest/gtest.h>

#include "calculator/shared/shared_state.h"
#include "calculator/shared/subgraph_extraction.h"
#include "tests/common/test_helpers.h"

using namespace testhelpers;

namespace {

TEST(ConstructFromEdgeList, RenumbersAtomsInOrderOfFirstTouch) {
    // Edges 0 = (3, 5) and 1 = (1, 3).
    molGraph g = graphFromEdges("C N O S P Cl", {{3, 5}, {1, 3}});
    std::vector<edgeTriple> edges = g.writeEdgeList();
    ASSERT_EQ(edges[0].first, 1);  // the edge list is ordered by lower atom
    std::swap(edges[0], edges[1]);
    bool cyclic = true;
    molGraph sub = constructFromEdgeList(g, edges, maskOf({0, 1}), cyclic);
    EXPECT_FALSE(cyclic);
    ASSERT_EQ(sub.atoms.size(), 3u);
    EXPECT_EQ(sub.atoms[0].type, "S");
    EXPECT_EQ(sub.atoms[1].type, "Cl");
    EXPECT_EQ(sub.atoms[2].type, "N");
    EXPECT_EQ(sub.bondCount, 2);
}

TEST(ConstructFromEdgeList, RingFlag) {
    molGraph triangle = graphFromEdges("C C C C", {{0, 1}, {1, 2}, {0, 2}, {2, 3}});
    std::vector<edgeTriple> edges = triangle.writeEdgeList();
    const struct {
        edgeMask mask;
        bool cyclic;
        size_t atoms;
    } cases[] = {{maskOf({0, 1, 2}), true, 3}, {maskOf({0, 1}), false, 3}, {maskOf({0, 1, 2, 3}), true, 4},
                 {maskOf({1, 2, 3}), false, 4}, {edgeMask(), false, 0}};
    for (const auto& c : cases) {
        bool cyclic = !c.cyclic;
        molGraph sub = constructFromEdgeList(triangle, edges, c.mask, cyclic);
        EXPECT_EQ(cyclic, c.cyclic) << c.mask.count();
        EXPECT_EQ(sub.atoms.size(), c.atoms);
    }
}

TEST(UfdsMaskConstruct, DropsSingleBondsAndOrdersPiecesBySmallestAtom) {
    // Piece A: atoms 7-8-9 (edges of the lower atoms 7, 8); piece B: path 2-3-4-5;
    // a lone bond 0-1.
    molGraph g = graphFromEdges("C C C C C C C C C C", {{0, 1}, {2, 3}, {3, 4}, {4, 5}, {7, 8}, {8, 9}});
    installSearchGraph(g);
    std::vector<edgeMask> pieces{maskOf({0})};
    ufdsMaskConstruct(allEdges, pieces);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], maskOf({0}));  // what was there stays first
    EXPECT_EQ(pieces[1], maskOf({1, 2, 3}));
    EXPECT_EQ(pieces[2], maskOf({4, 5}));
}

TEST(UfdsMaskConstruct, KeepsRingEdgesThatCloseOnTouchedAtoms) {
    // A four-ring 0-1-2-3 whose closing edges join already touched atoms, and
    // a second piece whose smallest atom (2) is lower than its first edge's.
    molGraph g = graphFromEdges("C C C C C C C", {{4, 5}, {5, 6}, {4, 6}, {0, 1}, {1, 3}, {0, 2}, {2, 3}});
    installSearchGraph(g);
    std::vector<edgeMask> pieces;
    ufdsMaskConstruct(allEdges, pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].count(), 4u);
    EXPECT_EQ(pieces[1].count(), 3u);
    EXPECT_EQ(pieces[0] | pieces[1], allEdges);

    std::vector<edgeMask> none;
    ufdsMaskConstruct(edgeMask(), none);
    ufdsMaskConstruct(maskOf({0}), none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
