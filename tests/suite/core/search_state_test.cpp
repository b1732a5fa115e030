// The search state: memo keys, the fragmenting step with and without the
// host remainders and the disposal of the memo tables.
#include <gtest/gtest.h>

#include "suite/core/canonical_ids.h"
#include "suite/core/search_state.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

TEST(SuiteMemoKeys, SlotZeroFirstTheRestSortedAndMissingIdsLast) {
    lightMaskHash.clear();
    lightMaskHashPrint.clear();
    const edgeMask a = maskOf({0}), b = maskOf({1}), c = maskOf({2}), none = maskOf({3});
    lightMaskHash[a] = 7;
    lightMaskHash[b] = 9;
    lightMaskHash[c] = 4;
    lightMaskHashPrint[a] = {3, 2};
    lightMaskHashPrint[c] = {-1, 1};
    struct keyCase {
        std::vector<edgeMask> fragments;
        std::vector<int> plain;
        std::vector<int> print;
    };
    const keyCase cases[] = {
        {{none}, {NO_CANONICAL_ID}, {NO_CANONICAL_ID}},
        {{a, b, c}, {7, 4, 9}, {3, -1, NO_CANONICAL_ID}},
        {{c, a, b}, {4, 7, 9}, {-1, 3, NO_CANONICAL_ID}},
        {{b, none, c}, {9, 4, NO_CANONICAL_ID}, {NO_CANONICAL_ID, -1, NO_CANONICAL_ID}},
        {{}, {}, {}},
    };
    for (const keyCase& k : cases) {
        lightAssemblyState s;
        s.fragments = k.fragments;
        EXPECT_EQ(s.hashf2(), k.plain);
        EXPECT_EQ(s.hashfPrint(), k.print);
    }
    // Keys only read the tables.
    EXPECT_EQ(lightMaskHash.size(), 3u);
    EXPECT_EQ(lightMaskHashPrint.size(), 2u);
}

// Three carbon paths: A = atoms 0-4 (edges 0..3), B = atoms 5-9 (edges
// 4..7), C = atoms 10-12 (edges 8, 9).
molGraph threePaths() {
    return graphFromEdges("C C C C C C C C C C C C C",
                   {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {10, 11}, {11, 12}});
}

struct fragmentCase {
    const char* name;
    std::vector<edgeMask> state;
    lightPairMatching pair;
    bool skipRest;
    std::vector<edgeMask> child;
};

std::vector<fragmentCase> fragmentCases() {
    const edgeMask A = maskOf({0, 1, 2, 3}), B = maskOf({4, 5, 6, 7}), C = maskOf({8, 9});
    return {
        // Left host pieces, then right host pieces, then the others.
        {"two_hosts", {A, B, C}, {maskOf({0, 1}), maskOf({4, 5}), 0, 1, 2}, false,
         {maskOf({0, 1}), maskOf({2, 3}), maskOf({6, 7}), C}},
        {"one_host", {A, B, C}, {maskOf({0, 1}), maskOf({2, 3}), 0, 0, 2}, false, {maskOf({0, 1}), B, C}},
        {"skip_rest", {A, B, C}, {maskOf({0, 1}), maskOf({4, 5}), 0, 1, 2}, true, {maskOf({0, 1}), C}},
        // The remainders are single bonds: none is kept.
        {"single_bond_remainders", {A, B, C}, {maskOf({1, 2}), maskOf({5, 6}), 0, 1, 2}, false,
         {maskOf({1, 2}), C}},
        // A fragment without an id is split into its connected pieces.
        {"split_unknown_fragment", {B, A | C}, {maskOf({4, 5}), maskOf({6, 7}), 0, 0, 2}, false,
         {maskOf({4, 5}), A, C}},
        // A copy that reaches outside its narrowed host takes only its own
        // bonds out: bond 2 is no host bond and must not come back.
        {"copy_outside_narrowed_host", {maskOf({0, 1, 3}), B, C}, {maskOf({1, 2}), maskOf({4, 5}), 0, 1, 2}, false,
         {maskOf({1, 2}), maskOf({6, 7}), C}},
        // Empty fragments of the parent are dropped.
        {"empty_fragment", {A, edgeMask(), C}, {maskOf({0, 1}), maskOf({2, 3}), 0, 0, 2}, false,
         {maskOf({0, 1}), C}},
    };
}

TEST(SuiteFragmenting, ChildFragmentsInOrder) {
    for (fragmentCase& c : fragmentCases()) {
        for (bool print : {false, true}) {
            useAsSearchGraph(threePaths());
            lightAssemblyState state, child;
            state.fragments = c.state;
            if (print)
                lightFragmentPrint(state, c.pair, child, c.skipRest);
            else
                lightFragment(state, c.pair, child, c.skipRest);
            EXPECT_EQ(child.fragments, c.child) << c.name << (print ? " print" : " plain");
            EXPECT_EQ(child.savings, 0) << c.name;
            // Every fragment of the child has an id in the table of its form.
            const std::vector<int> key = print ? child.hashfPrint() : child.hashf2();
            for (int id : key) EXPECT_NE(id, NO_CANONICAL_ID) << c.name;
            EXPECT_TRUE(print ? lightMaskHash.empty() : lightMaskHashPrint.empty()) << c.name;
        }
    }
}

TEST(SuiteFragmenting, DefaultKeepsTheRemainders) {
    useAsSearchGraph(threePaths());
    lightAssemblyState state, child;
    state.fragments = {maskOf({0, 1, 2, 3})};
    lightPairMatching pair{maskOf({0, 1}), maskOf({2, 3}), 0, 0, 2};
    lightFragment(state, pair, child);
    EXPECT_EQ(child.fragments, (std::vector<edgeMask>{maskOf({0, 1})}));
    state.fragments = {maskOf({0, 1, 2, 3}), maskOf({4, 5, 6, 7})};
    lightPairMatching across{maskOf({0, 1}), maskOf({4, 5}), 0, 1, 2};
    lightAssemblyState other;
    lightFragment(state, across, other);
    EXPECT_EQ(other.fragments, (std::vector<edgeMask>{maskOf({0, 1}), maskOf({2, 3}), maskOf({6, 7})}));
}

TEST(SuiteFragmenting, RootKeyAfterClearingAndChildKeyAfterFragmenting) {
    useAsSearchGraph(threePaths());
    lightAssemblyState root;
    root.fragments = {allEdges};
    EXPECT_EQ(root.hashf2(), std::vector<int>{NO_CANONICAL_ID});
    lightAssemblyState child;
    lightPairMatching pair{maskOf({0, 1}), maskOf({4, 5}), 0, 0, 2};
    lightFragment(root, pair, child);
    // Kept copy, then the pieces of the root less both copies, by smallest
    // atom: 2-3-4, 7-8-9, 10-11-12; paths of two bonds share one id.
    EXPECT_EQ(child.fragments,
              (std::vector<edgeMask>{maskOf({0, 1}), maskOf({2, 3}), maskOf({6, 7}), maskOf({8, 9})}));
    EXPECT_EQ(child.hashf2(), (std::vector<int>{1, 1, 1, 1}));
}

TEST(SuiteMemoTables, DischargeRemovesOnlyNegativeValues) {
    lightAssemblyMap = {{{1}, 3}, {{2}, -1}, {{3}, 0}, {{4, 5}, -7}};
    dischargeMap();
    EXPECT_EQ(lightAssemblyMap, (lightMemoMap{{{1}, 3}, {{3}, 0}}));
    dischargeMap();
    EXPECT_EQ(lightAssemblyMap, (lightMemoMap{{{1}, 3}, {{3}, 0}}));
    lightAssemblyMap.clear();
    dischargeMap();
    EXPECT_TRUE(lightAssemblyMap.empty());
}

TEST(SuiteMemoTables, ClearPathMapFreesRecordsAndResetsTheBest) {
    assemblyPath* root = new assemblyPath{{NO_CANONICAL_ID}, 0, 0, 0, nullptr};
    assemblyPath* child = new assemblyPath{{1, 2}, 3, 1, 2, root};
    assemblyPath* grandchild = new assemblyPath{{1}, 4, 70000, 70001, child};
    pathAssemblyMap.insert(apWrapper{root});
    pathAssemblyMap.insert(apWrapper{child});
    pathAssemblyMap.insert(apWrapper{grandchild});
    EXPECT_EQ(pathAssemblyMap.size(), 3u);
    // Positions beyond 16 bits are kept whole.
    EXPECT_EQ(grandchild->left, 70000u);
    // A wrapper around a record with an equal key finds the stored one.
    assemblyPath probe{{1, 2}, 0, 0, 0, nullptr};
    auto found = pathAssemblyMap.find(apWrapper{&probe});
    ASSERT_NE(found, pathAssemblyMap.end());
    EXPECT_EQ(found->path, child);
    minAssemblyPath = grandchild;
    clearPathMap();
    EXPECT_TRUE(pathAssemblyMap.empty());
    EXPECT_EQ(minAssemblyPath, nullptr);
    minAssemblyPath = &probe;
    clearPathMap();
    EXPECT_EQ(minAssemblyPath, nullptr);
}

}  // namespace
