// Ring-graph values, VF2 and the canonical ids with their ordinals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calculator/canonical_ids.h"
#include "calculator/shared/graph_file_reader.h"
#include "calculator/shared/isomorphism.h"
#include "calculator/shared/subgraph_extraction.h"
#include "tests/calculator/test_support.h"

namespace {

molGraph readGraph(const std::string& name) {
    std::ifstream file(fixture(name));
    molGraph g;
    testing::internal::CaptureStdout();
    graphio(file, g);
    testing::internal::GetCapturedStdout();
    return g;
}

graphHash ringKey(const edgeMask& mask) {
    bool cyclic = false;
    molGraph sub = constructFromEdgeList(targetMolecule, univEdgeList, mask, cyclic);
    graphHash key;
    key.mask = mask;
    key.values.assign(sub.atoms.size(), 0.0f);
    key.calcHash(sub, static_cast<int>(sub.atoms.size()));
    return key;
}

TEST(RingHash, InitialValueIsTypeCodeOverPointThreeThreePlusNeighbourTerms) {
    atypeHash.clear();
    molGraph g = graphFromEdges("P Q", {{0, 1}});
    graphHash key;
    key.values.assign(2, 0.0f);
    key.calcHash(g, 1);
    EXPECT_EQ(atypeHash.at("P"), 5);
    EXPECT_EQ(atypeHash.at("Q"), 10);
    EXPECT_FLOAT_EQ(key.values[0], static_cast<float>(5 * 3.0303030303030303 + 11));
    EXPECT_FLOAT_EQ(key.values[1], static_cast<float>(10 * 3.0303030303030303 + 6));
}

TEST(RingHash, OutOfRangeValuesFoldAsTheSmallestInt) {
    const uint64_t smallest = static_cast<uint64_t>(static_cast<int64_t>(INT32_MIN));
    EXPECT_EQ(ringValuesHash({}), 17u);
    EXPECT_EQ(ringValuesHash({1e30f}), 17u * 31 + smallest);
    EXPECT_EQ(ringValuesHash({std::numeric_limits<float>::quiet_NaN()}), 17u * 31 + smallest);
    EXPECT_EQ(ringValuesHash({2.0f, 1.0f}), (17u * 31 + 1024) * 31 + 2048);
}

TEST(RingHash, SixRingAndTwoTrianglesShareAHashButNotAnId) {
    useAsSearchGraph(readGraph("six_ring_and_triangles"));
    const edgeMask ring = maskOf({0, 1, 2, 3, 4, 5});
    const edgeMask triangles = allEdges & ~ring;
    ASSERT_EQ(triangles.count(), 6u);
    const graphHash a = ringKey(ring), b = ringKey(triangles);
    EXPECT_EQ(std::hash<graphHash>()(a), std::hash<graphHash>()(b));
    EXPECT_FALSE(a == b);  // VF2 tells them apart
    EXPECT_EQ(canonise(ring), 0);
    EXPECT_EQ(canonise(triangles), 1);
}

TEST(RingHash, IsomorphicRingsNumberedApartGetEqualValues) {
    // A triangle with a tail, once as atoms 0-2 and once renumbered.
    molGraph g = graphFromEdges("C C C O O C C C", {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {4, 7}, {7, 5}, {5, 6}, {6, 7}});
    useAsSearchGraph(g);
    std::vector<int> first, second;
    for (size_t k = 0; k < univEdgeList.size(); ++k) (univEdgeList[k].first < 4 ? first : second).push_back(k);
    edgeMask a, b;
    for (int k : first) a.set(k);
    for (int k : second) b.set(k);
    graphHash ka = ringKey(a), kb = ringKey(b);
    std::sort(ka.values.begin(), ka.values.end());
    std::sort(kb.values.begin(), kb.values.end());
    EXPECT_EQ(ka.values, kb.values);
    EXPECT_EQ(canonise(a), canonise(b));
}

TEST(Vf2GraphIso, EdgeCountsAndLabelsDecide) {
    molGraph g = graphFromEdges("C C C N", {{0, 1}, {1, 2}, {0, 2}, {2, 3}});
    useAsSearchGraph(g);
    boostGraph path = edgelistToBoost(targetMolecule, univEdgeList, maskOf({0, 1}));
    boostGraph ring = edgelistToBoost(targetMolecule, univEdgeList, maskOf({0, 1, 2}));
    boostGraph ring2 = edgelistToBoost(targetMolecule, univEdgeList, maskOf({0, 1, 2}));
    boostGraph tailed = edgelistToBoost(targetMolecule, univEdgeList, maskOf({0, 2, 3}));
    boostGraph tailed2 = edgelistToBoost(targetMolecule, univEdgeList, maskOf({0, 1, 3}));
    boostGraph star = edgelistToBoost(targetMolecule, univEdgeList, maskOf({1, 2, 3}));
    EXPECT_FALSE(vf2GraphIso(path, ring));
    EXPECT_TRUE(vf2GraphIso(ring, ring2));
    EXPECT_TRUE(vf2GraphIso(tailed, tailed2));  // two numberings of C-C-C-N
    EXPECT_FALSE(vf2GraphIso(tailed, star));
    boostGraph cn = edgelistToBoost(targetMolecule, univEdgeList, maskOf({3}));
    boostGraph cc = edgelistToBoost(targetMolecule, univEdgeList, maskOf({0}));
    EXPECT_FALSE(vf2GraphIso(cn, cc));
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
    for (const auto& s : steps) {
        EXPECT_EQ(canonise(s.mask), s.id);
        EXPECT_EQ(bitsetHashTable.at(s.mask), std::make_pair(s.id, s.ordinal));
    }
    EXPECT_EQ(bitsetHashTable.size(), 4u);
    EXPECT_EQ(graphHashMap.size(), 3u);
}

TEST(Canonise, TwoSeparateTrianglesShareOneIdWithOrdinalsOneAndTwo) {
    useAsSearchGraph(readGraph("two_triangles"));
    const edgeMask first = maskOf({0, 1, 2}), second = maskOf({3, 4, 5});
    EXPECT_EQ(canonise(first), 0);
    EXPECT_EQ(canonise(second), 0);
    EXPECT_EQ(bitsetHashTable.at(first).second, 1);
    EXPECT_EQ(bitsetHashTable.at(second).second, 2);
}

TEST(Canonise, RingAndPathOverTheSameTypesDiffer) {
    molGraph g = graphFromEdges("C C C C C C C", {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {5, 6}});
    useAsSearchGraph(g);
    EXPECT_NE(canonise(maskOf({0, 1, 2})), canonise(maskOf({3, 4, 5})));
}

}  // namespace
