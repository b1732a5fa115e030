// Canonical ids of fragments: ids from 1 in order of first sight, negative
// forms, the pathway tables with their positions, and class equality.
#include <gtest/gtest.h>

#include "suite/core/canonical_ids.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// A 6-ring of carbons with a path tail: edges 0..5 ring (0-1 .. 5-0), then
// 6: 0-6, 7: 6-7, 8: 7-8.
//   edge list order: (0,1) (0,5) (0,6) (1,2) (2,3) (3,4) (4,5) (6,7) (7,8)
//   index            0     1     2     3     4     5     6     7     8
molGraph ringWithTail() {
    return graphFromEdges("C C C C C C C C C", {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {0, 6}, {6, 7}, {7, 8}});
}

// Two triangles and a 3-bond path, all carbon:
//   triangle A 0-1-2, triangle B 3-4-5, path 6-7-8-9.
//   edge list: (0,1)=0 (0,2)=1 (1,2)=2 (3,4)=3 (3,5)=4 (4,5)=5 (6,7)=6 (7,8)=7 (8,9)=8
molGraph trianglesAndPath() {
    return graphFromEdges("C C C C C C C C C C", {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {6, 7}, {7, 8}, {8, 9}});
}

TEST(SuiteCanonicalIds, FirstClassIsOneAndIsomorphicMasksShareIt) {
    useAsSearchGraph(ringWithTail());
    edgeMask pathA = maskOf({7, 8});  // 6-7-8
    edgeMask pathB = maskOf({3, 4});  // 1-2-3
    edgeMask pathC = maskOf({0, 1});  // 1-0-5
    edgeMask star = maskOf({0, 1, 2});  // 0 with three neighbours
    edgeMask chain3 = maskOf({3, 4, 5});
    EXPECT_EQ(canonise(pathA), 1);
    EXPECT_EQ(canonise(pathB), 1);
    EXPECT_EQ(canonise(pathC), 1);
    EXPECT_EQ(canonise(star), 2);
    EXPECT_EQ(canonise(chain3), 3);
    EXPECT_EQ(canonise(pathA), 1);
    EXPECT_EQ(lightKey.size(), 3u);
    EXPECT_EQ(lightMaskHash.size(), 5u);
}

TEST(SuiteCanonicalIds, NegativeFormsCountByTheSameRank) {
    struct step {
        bool negative;
        std::initializer_list<int> edges;
        int id;
    };
    useAsSearchGraph(ringWithTail());
    // First class negative, second positive; then the other way round on a
    // fresh table.
    const step firstNegative[] = {{true, {7, 8}, -1}, {false, {0, 1, 2}, 2}, {true, {3, 4}, -1}, {false, {3, 4, 5}, 3}};
    for (const step& s : firstNegative) {
        edgeMask m = maskOf(s.edges);
        EXPECT_EQ(s.negative ? canoniseNegative(m) : canonise(m), s.id);
    }
    useAsSearchGraph(ringWithTail());
    const step firstPositive[] = {{false, {7, 8}, 1}, {true, {0, 1, 2}, -2}, {true, {3, 4}, 1}};
    for (const step& s : firstPositive) {
        edgeMask m = maskOf(s.edges);
        EXPECT_EQ(s.negative ? canoniseNegative(m) : canonise(m), s.id);
    }
}

TEST(SuiteCanonicalIds, PathwayTablesNumberTheMasksOfEachClass) {
    useAsSearchGraph(ringWithTail());
    edgeMask first = maskOf({7, 8}), second = maskOf({3, 4}), other = maskOf({0, 1, 2});
    EXPECT_EQ(canonisePrint(first), 1);
    EXPECT_EQ(canonisePrint(second), 1);
    EXPECT_EQ(canonisePrint(first), 1);  // known: nothing changes
    EXPECT_EQ(canonisePrintNegative(other), -2);
    EXPECT_EQ(lightMaskHashPrint.at(first), std::make_pair(1, 1));
    EXPECT_EQ(lightMaskHashPrint.at(second), std::make_pair(1, 2));
    EXPECT_EQ(lightMaskHashPrint.at(other), std::make_pair(-2, 1));
    ASSERT_EQ(lightKeyPrint.size(), 2u);
    for (const auto& cls : lightKeyPrint) {
        const int expectedCount = cls.second.first == 1 ? 2 : 1;
        EXPECT_EQ(cls.second.second, expectedCount) << "class " << cls.second.first;
    }
    // The plain tables are untouched.
    EXPECT_TRUE(lightMaskHash.empty());
    EXPECT_TRUE(lightKey.empty());
}

TEST(SuiteCanonicalIds, NegativeFormReturnsAStoredPositiveId) {
    useAsSearchGraph(ringWithTail());
    edgeMask m = maskOf({7, 8});
    EXPECT_EQ(canonise(m), 1);
    EXPECT_EQ(canoniseNegative(m), 1);
    edgeMask isomorphic = maskOf({3, 4});
    EXPECT_EQ(canoniseNegative(isomorphic), 1);
}

TEST(SuiteCanonicalIds, RingAndPathOfThreeBondsDiffer) {
    useAsSearchGraph(trianglesAndPath());
    edgeMask triangleA = maskOf({0, 1, 2}), triangleB = maskOf({3, 4, 5}), path = maskOf({6, 7, 8});
    const int a = canonise(triangleA);
    EXPECT_EQ(canonise(triangleB), a);
    EXPECT_NE(canonise(path), a);
    EXPECT_EQ(lightKey.size(), 2u);
}

TEST(SuiteCanonicalIds, TableOfTheCallerServesSetFusion) {
    useAsSearchGraph(ringWithTail());
    lightKeyTable keys;
    lightMaskTable masks;
    edgeMask a = maskOf({7, 8}), b = maskOf({0, 1, 2});
    EXPECT_EQ(canonise(b, keys, masks), 1);
    EXPECT_EQ(canonise(a, keys, masks), 2);
    EXPECT_TRUE(lightMaskHash.empty());
    EXPECT_EQ(masks.size(), 2u);
}

TEST(SuiteCanonicalIds, OccurrenceRingFlagIsSetOnlyForANewMask) {
    useAsSearchGraph(trianglesAndPath());
    lightMatching ring;
    ring.edges = maskOf({0, 1, 2});
    EXPECT_EQ(ring.canonise(), 1);
    EXPECT_TRUE(ring.cyclic);

    lightMatching again;
    again.edges = maskOf({0, 1, 2});
    again.cyclic = false;
    EXPECT_EQ(again.canonise(), 1);
    EXPECT_FALSE(again.cyclic);  // known mask: the flag is left alone

    lightMatching path;
    path.edges = maskOf({6, 7, 8});
    path.cyclic = true;
    EXPECT_EQ(path.canonise(), 2);
    EXPECT_FALSE(path.cyclic);
}

// The ring values of one ring graph must not depend on how its atoms are
// numbered: two numberings of a 5-ring with one O and a C=C double bond.
TEST(SuiteCanonicalIds, RingValuesIgnoreAtomNumbering) {
    molGraph one = graphFromEdges("C C C C O O C C C C", {{0, 1}, {2, 3}, {3, 4}, {4, 0}, {5, 6}, {6, 7}, {8, 9}, {9, 5}});
    one.addBond(1, 2, 2);
    one.addBond(7, 8, 2);
    // O is the last atom of the first ring and the first of the second;
    // both read O-C-C=C-C around the ring.
    useAsSearchGraph(one);
    edgeMask first, second;
    for (size_t k = 0; k < univEdgeList.size(); ++k) (univEdgeList[k].first < 5 ? first : second).set(k);
    const int a = canonise(first);
    EXPECT_EQ(canonise(second), a);
    EXPECT_EQ(lightKey.size(), 1u);
}

}  // namespace

