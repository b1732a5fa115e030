// The sorted fragment DAG: growth with counts, the renumbering of sortDag on
// tables built by hand, and the two enumerations on chains worked by hand. In
// a chain of carbons edge i joins atoms i and i + 1, so a path of k bonds from
// edge i is the mask {i .. i + k - 1} and the paths of one length form one
// class.
#include <gtest/gtest.h>

#include <vector>

#include "suite/core/recursive_search.h"
#include "suite/graph/sorted_dag.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

dagNode nodeCounted(int count, std::vector<edgeMask> children = {}) {
    dagNode node;
    node.count = count;
    node.children = std::move(children);
    return node;
}

// The root of `molecule` (as the search graph itself) enumerated and sorted.
std::vector<lightPairMatching> enumerateRootSorted(const molGraph& molecule, bool& ok) {
    useAsSearchGraph(molecule);
    lightAssemblyState root = rootState();
    std::vector<lightPairMatching> pairs;
    initialEnumSort(root, pairs, ok);
    return pairs;
}

// The seed occurrence of edge `e` with the whole search graph as its host.
lightMatching seedOf(int e) {
    lightMatching seed;
    seed.edges = maskOf({e});
    seed.atoms.set(univEdgeList[e].first);
    seed.atoms.set(univEdgeList[e].second);
    seed.allowed = allEdges;
    return seed;
}

// Classes at level 1 (two bonds): A with one mask of count 1, B with two
// masks of count 1; at level 2 (three bonds): C with one mask of count 3.
// Their count keys are 2^32 - 1, 2^33 - 2 and 2^33 - 3: by that key alone C
// would come before B, but every class of a smaller level comes first, so
// the ids follow size: A 1, B 2, C 3.
TEST(SortDag, NumbersClassesLevelFirstThenByCountKey) {
    useAsSearchGraph(carbonChain(6));
    const edgeMask e0 = maskOf({0}), a = maskOf({0, 1}), b1 = maskOf({1, 2}), b2 = maskOf({3, 4});
    const edgeMask c = maskOf({0, 1, 2}), notInLevel1 = maskOf({0, 4});
    // Old ids in the opposite order, so the renumbering shows.
    lightKey = {{keyNamed("C"), 1}, {keyNamed("B"), 2}, {keyNamed("A"), 3}};
    lightMaskHash = {{c, 1}, {b1, 2}, {b2, 2}, {a, 3}};
    dagShadow.assign(4, {});
    dagShadow[0][e0] = nodeCounted(1, {a, notInLevel1, b1});
    dagShadow[1][a] = nodeCounted(1, {c});
    dagShadow[1][b1] = nodeCounted(1);
    dagShadow[1][b2] = nodeCounted(1);
    dagShadow[2][c] = nodeCounted(3);

    sortDag();

    EXPECT_TRUE(dagShadow.empty());
    EXPECT_EQ(lightMaskHash.at(a), 1);
    EXPECT_EQ(lightMaskHash.at(b1), 2);
    EXPECT_EQ(lightMaskHash.at(b2), 2);
    EXPECT_EQ(lightMaskHash.at(c), 3);
    EXPECT_EQ(lightKey.at(keyNamed("A")), 1);
    EXPECT_EQ(lightKey.at(keyNamed("B")), 2);
    EXPECT_EQ(lightKey.at(keyNamed("C")), 3);

    // One dag level per shadow level; the last shadow level is not copied.
    ASSERT_EQ(dag.size(), 4u);
    EXPECT_EQ(dag[0].at(e0).first, 0);
    EXPECT_EQ(dag[0].at(e0).second, (std::vector<edgeMask>{a, b1}));  // child lists keep only masks one level up
    EXPECT_EQ(dag[1].at(a), (dagEntry{1, {c}}));
    EXPECT_EQ(dag[1].at(b2).first, 2);
    EXPECT_EQ(dag[2].at(c).first, 3);
    EXPECT_TRUE(dag[3].empty());
}

// In a chain of four carbons the path {0, 1} is reached from edge 0 and from
// edge 1, and {1, 2} from edges 1 and 2: each is listed under its first
// parent only, and its count is 1 plus the second parent's count.
TEST(GenerateTopoComplete, CountsEveryParentListsTheFirst) {
    useAsSearchGraph(carbonChain(4));
    dagShadow.assign(2, {});
    maskSet seen;
    std::vector<lightMatching> grown;
    for (int e = 0; e < 3; ++e) {
        dagShadow[0][maskOf({e})] = nodeCounted(1);
        seedOf(e).generateTopoComplete(grown, 0, seen);
    }
    ASSERT_EQ(grown.size(), 2u);
    EXPECT_EQ(grown[0].edges, maskOf({0, 1}));
    EXPECT_EQ(grown[1].edges, maskOf({1, 2}));
    EXPECT_EQ(dagShadow[0].at(maskOf({0})).children, (std::vector<edgeMask>{maskOf({0, 1})}));
    EXPECT_EQ(dagShadow[0].at(maskOf({1})).children, (std::vector<edgeMask>{maskOf({1, 2})}));
    EXPECT_TRUE(dagShadow[0].at(maskOf({2})).children.empty());
    EXPECT_EQ(dagShadow[1].at(maskOf({0, 1})).count, 2);
    EXPECT_EQ(dagShadow[1].at(maskOf({1, 2})).count, 2);
    dagShadow.clear();
}

// The root of a chain of five: the 2-bond paths {0, 1} and {2, 3} are the only
// coexisting pair; the two 3-bond paths overlap.
TEST(InitialEnumSort, ChainOfFivePairsAndSortedDag) {
    bool ok = true;
    const std::vector<lightPairMatching> pairs = enumerateRootSorted(carbonChain(5), ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].left, maskOf({0, 1}));
    EXPECT_EQ(pairs[0].right, maskOf({2, 3}));
    EXPECT_EQ(pairs[0].size, 2);
    EXPECT_TRUE(dagShadow.empty());
    // Levels 0 .. 3, the last empty; 2-bond paths are class 1, 3-bond class 2.
    ASSERT_EQ(dag.size(), 4u);
    EXPECT_EQ(dag[1].at(maskOf({1, 2})).first, 1);
    EXPECT_EQ(dag[2].at(maskOf({1, 2, 3})).first, 2);
    EXPECT_TRUE(dag[3].empty());
}

// A root without bonds: no seed, and sortDag still builds three empty levels.
TEST(InitialEnumSort, RootWithoutBonds) {
    bool ok = true;
    EXPECT_TRUE(enumerateRootSorted(graphFromEdges("C", {}), ok).empty());
    EXPECT_TRUE(ok);
    ASSERT_EQ(dag.size(), 3u);
    for (const dagLevel& level : dag) EXPECT_TRUE(level.empty());
}

// Past the limit of distinct subgraphs: ok is cleared and nothing is sorted.
TEST(InitialEnumSort, EnumerationLimitStopsBeforeSorting) {
    settingsGuard restore;
    useAsSearchGraph(carbonChain(5));
    ENUM_MAX = 0;
    lightAssemblyState root = rootState();
    std::vector<lightPairMatching> pairs;
    bool ok = true;
    EXPECT_FALSE(initialEnumSort(root, pairs, ok));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(dag.empty());
    EXPECT_FALSE(dagShadow.empty());
    dagShadow.clear();
}

// After the root of a chain of seven (six bonds): a state made by taking the
// pair {0, 1, 2} / {3, 4, 5} holds the kept copy and nothing else; its two
// 2-bond paths overlap, so there is no pair and dagEnum leaves every
// fragment empty.
TEST(DagEnum, StateWithoutACoexistingPairIsNarrowedToNothing) {
    bool ok = true;
    enumerateRootSorted(carbonChain(7), ok);
    lightAssemblyState later;
    later.fragments = {maskOf({0, 1, 2})};
    std::vector<lightPairMatching> pairs;
    dagEnum(later, pairs);
    EXPECT_TRUE(pairs.empty());
    ASSERT_EQ(later.fragments.size(), 1u);
    EXPECT_TRUE(later.fragments[0].none());
}

// The same chain after the pair {0, 1} / {2, 3}: fragment 0 is the kept
// 2-bond copy, fragment 1 the rest {4, 5}; only 2-bond classes are allowed,
// and the copies in the two fragments pair with each other.
TEST(DagEnum, LaterStateTakesOnlyClassesUpToFragmentZero) {
    bool ok = true;
    enumerateRootSorted(carbonChain(7), ok);
    lightAssemblyState later;
    later.fragments = {maskOf({0, 1}), maskOf({4, 5})};
    std::vector<lightPairMatching> pairs;
    dagEnum(later, pairs);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].left, maskOf({0, 1}));
    EXPECT_EQ(pairs[0].right, maskOf({4, 5}));
    EXPECT_EQ(pairs[0].leftFragment, 0);
    EXPECT_EQ(pairs[0].rightFragment, 1);
    EXPECT_EQ(later.fragments, (std::vector<edgeMask>{maskOf({0, 1}), maskOf({4, 5})}));
}

}  // namespace
