// Graph algorithm 3, the memory-saving exact search: its pathway, an
// immediate time-out, and its enumeration on chains (its indices on
// hand-worked molecules are in graph_entries_test.cpp).
#include <gtest/gtest.h>

#include <unordered_map>
#include <vector>

#include "suite/graph/memory_saving_search.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// C-C and C-O are kinds that occur once: both bonds are taken out before the
// search and listed under "removed_edges".
TEST(MemorySavingEntry, PathwayListsTheRemovedBonds) {
    scratchFolder dir;
    dir.copyIn(testData("suite/search/c_c_o.mol"), "cco.mol");
    ASSERT_EQ(runSuite(dir, "cco -runStrings=0 -algoType=3").status, 0);
    const std::string pathway = readFile(dir.file("ccoPathway"));
    const size_t removed = pathway.find("\"removed_edges\":[");
    ASSERT_NE(removed, std::string::npos) << pathway;
    const std::string list = pathway.substr(removed, pathway.find('\n', removed) - removed);
    EXPECT_TRUE(list == "\"removed_edges\":[[0,1],[1,2]]" || list == "\"removed_edges\":[[1,2],[0,1]]") << list;
}

// The budget counts from process start, so none is left at the root step.
TEST(MemorySavingEntry, NoTimeWritesTheLargestInt) {
    scratchFolder dir;
    dir.copyIn(testData("suite/graph/chain7.mol"), "chain7.mol");
    ASSERT_EQ(runSuite(dir, "chain7 -runStrings=0 -algoType=3 -runTime=0 -pathway=0").status, 0);
    EXPECT_EQ(withoutTicks(readFile(dir.file("chain7Out"))),
              "chain7 has assembly index: 2147483647\ntime to completion: T\n");
}

// The root of a chain of five: one class of three 2-bond paths, {0, 1} and
// {2, 3} coexist; the two 3-bond paths overlap, so that level has no valid
// class and ends the enumeration. The root keeps every bond.
TEST(MemSavingEnum, ChainOfFiveLevelsAndCoverage) {
    for (bool print : {false, true}) {
        useAsSearchGraph(carbonChain(5));
        lightAssemblyState root;
        root.fragments = {allEdges};
        std::vector<std::unordered_map<int, lightSet>> levels;
        EXPECT_TRUE(memSavingEnum(root, levels, print));
        ASSERT_EQ(levels.size(), 2u);
        ASSERT_EQ(levels[0].size(), 1u);
        EXPECT_EQ(levels[0].begin()->second.members.size(), 3u);
        ASSERT_EQ(levels[1].size(), 1u);
        EXPECT_EQ(levels[1].begin()->second.members.size(), 2u);
        EXPECT_EQ(root.fragments, (std::vector<edgeMask>{allEdges}));
    }
}

// A state whose fragments hold no coexisting 2-bond pair is narrowed to
// nothing.
TEST(MemSavingEnum, StateWithoutACoexistingPairIsNarrowedToNothing) {
    useAsSearchGraph(carbonChain(7));
    lightAssemblyState state;
    state.fragments = {maskOf({0, 1, 2}), maskOf({4})};
    std::vector<std::unordered_map<int, lightSet>> levels;
    memSavingEnum(state, levels, false);
    EXPECT_EQ(state.fragments, (std::vector<edgeMask>{edgeMask(), edgeMask()}));
}

// matchListMemSaver covers the bonds of every coexisting pair and grows each
// paired member once.
TEST(MatchListMemSaver, CoversPairsAndGrowsPairedMembers) {
    useAsSearchGraph(carbonChain(7));
    lightSet set(2, 1);
    for (const edgeMask& edges : {maskOf({0, 1}), maskOf({1, 2}), maskOf({4, 5})}) {
        lightMatching m;
        m.edges = edges;
        for (int e = 0; e < 6; ++e)
            if (edges.test(e)) {
                m.atoms.set(univEdgeList[e].first);
                m.atoms.set(univEdgeList[e].second);
            }
        m.allowed = allEdges;
        set.insert(m);
    }
    std::vector<lightMatching> grown;
    std::vector<edgeMask> coverage(1);
    maskSet seen;
    EXPECT_TRUE(set.matchListMemSaver(grown, coverage, seen));
    // {0, 1} and {1, 2} overlap; each pairs with {4, 5}.
    EXPECT_EQ(coverage[0], maskOf({0, 1, 2, 4, 5}));
    std::vector<edgeMask> masks;
    for (const lightMatching& m : grown) masks.push_back(m.edges);
    EXPECT_EQ(masks, (std::vector<edgeMask>{maskOf({0, 1, 2}), maskOf({1, 2, 3}), maskOf({3, 4, 5})}));
}

}  // namespace
