// The calculator's canonical ids with their ordinals, and the ring values
// and VF2 test behind them on whole ring subgraphs.
#include <gtest/gtest.h>

#include <algorithm>

#include "calculator/canonical_ids.h"
#include "calculator/shared/graph_file_reader.h"
#include "calculator/shared/ring_hash.h"
#include "calculator/shared/subgraph_extraction.h"
#include "tests/calculator/test_support.h"

namespace {

// Reading prints to the console; capturing stdout and discarding the capture keeps that text out
// of the test log.
molGraph readGraph(const std::string& name) {
    testing::internal::CaptureStdout();
    molGraph g = readWith(graphio, fixture(name));
    testing::internal::GetCapturedStdout();
    return g;
}

// Builds the mask's subgraph of the current search graph and gives the key that mask and one zero
// value per subgraph atom, which calcHash then works on over all atoms; the cyclic flag is
// ignored.
graphHash ringKey(const edgeMask& mask) {
    bool cyclic = false;
    molGraph sub = constructFromEdgeList(targetMolecule, univEdgeList, mask, cyclic);
    graphHash key;
    key.mask = mask;
    key.values.assign(sub.atoms.size(), 0.0f);
    key.calcHash(sub, static_cast<int>(sub.atoms.size()));
    return key;
}

// Class keys of whole ring subgraphs, and the ids canonise gives them.
TEST(RingHash, SixRingAndTwoTrianglesShareAHashButNotAnId) {
    useAsSearchGraph(readGraph("six_ring_and_triangles"));
    const edgeMask ring = maskOf({0, 1, 2, 3, 4, 5});
    // Every edge off the six-ring, which makes six bonds in the two triangles.
    const edgeMask triangles = allEdges & ~ring;
    ASSERT_EQ(triangles.count(), 6u);
    const graphHash a = ringKey(ring), b = ringKey(triangles);
    EXPECT_EQ(std::hash<graphHash>()(a), std::hash<graphHash>()(b));
    // The hashes match but the keys are unequal, so canonise gives them separate ids in order of
    // first sight: 0, then 1.
    EXPECT_FALSE(a == b);  // VF2 tells them apart
    EXPECT_EQ(canonise(ring), 0);
    EXPECT_EQ(canonise(triangles), 1);
}

TEST(RingHash, IsomorphicRingsNumberedApartGetEqualValues) {
    // A triangle with a tail, once as atoms 0-2 and once renumbered.
    molGraph g = graphFromEdges("C C C O O C C C", {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {4, 7}, {7, 5}, {5, 6}, {6, 7}});
    useAsSearchGraph(g);
    std::vector<int> first, second;
    // Edges whose first atom is below 4 belong to the copy on atoms 0-3, and the rest to the
    // renumbered copy on atoms 4-7.
    for (size_t k = 0; k < univEdgeList.size(); ++k) (univEdgeList[k].first < 4 ? first : second).push_back(k);
    const edgeMask a = maskOf(first), b = maskOf(second);
    graphHash ka = ringKey(a), kb = ringKey(b);
    // The values are sorted first because the two copies number their atoms differently, so equal
    // values sit at different positions.
    std::sort(ka.values.begin(), ka.values.end());
    std::sort(kb.values.begin(), kb.values.end());
    EXPECT_EQ(ka.values, kb.values);
    EXPECT_EQ(canonise(a), canonise(b));
}

TEST(Canonise, IdsInOrderOfFirstSightWithOrdinalsPerClass) {
    // C-C-O-C-C-O-C-C-N chain: edges 0..7 along it.
    molGraph g = graphFromEdges("C C O C C O C C N", {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}});
    useAsSearchGraph(g);
    const struct {
        edgeMask mask;
        int id;
        int ordinal;
    } steps[] = {
        {maskOf({0, 1}), 0, 1},  // C-C-O
        {maskOf({3, 4}), 0, 2},  // C-C-O elsewhere
        {maskOf({0, 1}), 0, 1},  // again: nothing changes
        {maskOf({6, 7}), 1, 1},  // C-C-N
        {maskOf({1, 2}), 2, 1},  // C-O-C
    };
    // The steps run in order. Ids count classes by first sight, ordinals count distinct masks
    // within a class, and a mask seen again keeps its pair.
    for (const auto& s : steps) {
        EXPECT_EQ(canonise(s.mask), s.id);
        EXPECT_EQ(bitsetHashTable.at(s.mask), std::make_pair(s.id, s.ordinal));
    }
    // Four distinct masks fall into three classes; the repeated C-C-O mask added no entry.
    EXPECT_EQ(bitsetHashTable.size(), 4u);
    EXPECT_EQ(graphHashMap.size(), 3u);
}

TEST(Canonise, TwoSeparateTrianglesShareOneIdWithOrdinalsOneAndTwo) {
    useAsSearchGraph(readGraph("two_triangles"));
    const edgeMask first = maskOf({0, 1, 2}), second = maskOf({3, 4, 5});
    EXPECT_EQ(canonise(first), 0);
    EXPECT_EQ(canonise(second), 0);
    // The ordinals follow the order in which canonise met the two masks.
    EXPECT_EQ(bitsetHashTable.at(first).second, 1);
    EXPECT_EQ(bitsetHashTable.at(second).second, 2);
}

TEST(Canonise, RingAndPathOverTheSameTypesDiffer) {
    molGraph g = graphFromEdges("C C C C C C C", {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {5, 6}});
    useAsSearchGraph(g);
    // Both use three C-C bonds over carbons only, yet the ring and the path get different ids.
    EXPECT_NE(canonise(maskOf({0, 1, 2})), canonise(maskOf({3, 4, 5})));
}

}  // namespace
