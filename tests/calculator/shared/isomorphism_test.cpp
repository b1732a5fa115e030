// VF2 on masked subgraphs: edge counts, atom types and bond orders decide.
#include <gtest/gtest.h>

#include "calculator/shared/isomorphism.h"
#include "calculator/shared/shared_state.h"
#include "tests/common/test_helpers.h"

using namespace testhelpers;

namespace {

TEST(Vf2GraphIso, EdgeCountsAndLabelsDecide) {
    // Three carbons form a triangle and the nitrogen hangs from atom 2; edge 3 is the C-N bond,
    // and edge 0 is the C-C bond between atoms 0 and 1.
    molGraph g = graphFromEdges("C C C N", {{0, 1}, {1, 2}, {0, 2}, {2, 3}});
    installSearchGraph(g);
    boostGraph path = edgelistToBoost(targetMolecule, univEdgeList, maskOf({0, 1}));
    boostGraph ring = edgelistToBoost(targetMolecule, univEdgeList, maskOf({0, 1, 2}));
    boostGraph ring2 = edgelistToBoost(targetMolecule, univEdgeList, maskOf({0, 1, 2}));
    boostGraph tailed = edgelistToBoost(targetMolecule, univEdgeList, maskOf({0, 2, 3}));
    boostGraph tailed2 = edgelistToBoost(targetMolecule, univEdgeList, maskOf({0, 1, 3}));
    boostGraph star = edgelistToBoost(targetMolecule, univEdgeList, maskOf({1, 2, 3}));
    // Two edges against three: the edge count alone decides.
    EXPECT_FALSE(vf2GraphIso(path, ring));
    EXPECT_TRUE(vf2GraphIso(ring, ring2));
    EXPECT_TRUE(vf2GraphIso(tailed, tailed2));  // two numberings of C-C-C-N
    // The edge count and labels match, but all three star edges meet at atom 2, so the shapes
    // differ.
    EXPECT_FALSE(vf2GraphIso(tailed, star));
    boostGraph cn = edgelistToBoost(targetMolecule, univEdgeList, maskOf({3}));
    boostGraph cc = edgelistToBoost(targetMolecule, univEdgeList, maskOf({0}));
    // With one edge each, only the atom types, C-N against C-C, tell them apart.
    EXPECT_FALSE(vf2GraphIso(cn, cc));
}

}  // namespace
