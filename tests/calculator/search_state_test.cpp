// Search states: fragmenting by a pair, memo keys and the bounds.
#include <gtest/gtest.h>

#include "calculator/canonical_ids.h"
#include "calculator/search_state.h"
#include "calculator/state_bounds.h"
#include "tests/calculator/test_support.h"

namespace {

// Only the fragments are set; every other member of the state keeps its default.
assemblyState stateOf(std::initializer_list<edgeMask> fragments) {
    assemblyState s;
    s.fragments = fragments;
    return s;
}

TEST(Bounds, FragmentBound) {
    // Fragments of 2 and 3 bonds: S(2) = 1 + 1 - 1.
    assemblyState small = stateOf({maskOf({0, 1}), maskOf({2, 3, 4})});
    EXPECT_EQ(fragmentBound(small, 2), 1);
    EXPECT_EQ(fragmentBound(small, 0), 1);
    // One fragment of 8 bonds: S(2) = 3, S(4) = 8 - 2 - 2 = 4, S(8) = 8 - 1 - 3 = 4.
    assemblyState eight = stateOf({maskOf({0, 1, 2, 3, 4, 5, 6, 7})});
    EXPECT_EQ(fragmentBound(eight, 3), 3);
    EXPECT_EQ(fragmentBound(eight, 8), 4);
}

TEST(Bounds, OverlapBound) {
    assemblyState any;
    std::vector<int> counts{5, 4, 7}, overlap{5, 3, 4};
    // b = 2: sum of the even parts halved, minus 1: (2 + 1 + 2) - 1.
    EXPECT_EQ(any.maxDupBonds(counts, 2, overlap), 4);
    // b = 3: o = 3, 3, 3; g = 2, 1, 4; (2 + 1) + (2 + 0) + (2 + 2) - 2 = 7.
    EXPECT_EQ(any.maxDupBonds(counts, 3, overlap), 7);
    std::vector<int> none;
    EXPECT_EQ(any.maxDupBonds(counts, 5, none), -3);
}

TEST(Bounds, PostFragmentationCutoffOfALoneFragmentIsZero) {
    // With a single fragment and empty masks, the cutoff is 0.
    assemblyState lone = stateOf({maskOf({0, 1, 2})});
    edgeMask a, b;
    EXPECT_EQ(postFragmentationCutoff(lone, a, b), 0);
}

TEST(Bounds, SizeTableFromCoverage) {
    assemblyState s = stateOf({maskOf({0, 1, 2, 3}), maskOf({4, 5, 6, 7, 8, 9})});
    // Row k of the coverage holds the fragments for size k + 2, so the rows serve sizes 2 and 3.
    // The output has one entry per size from 2 to 4.
    std::vector<std::vector<edgeMask>> coverage{{maskOf({0, 1, 2, 3}), maskOf({4, 5, 6, 7, 8, 9})},
                                                {maskOf({0, 1, 2}), maskOf({4, 5, 6, 7, 8, 9})}};
    std::vector<int> out;
    s.maxDupBonds(out, 4, coverage);
    ASSERT_EQ(out.size(), 3u);
    // For size 2, the 4-bond fragment gives 2 and the 6-bond fragment gives 3, minus 1.
    EXPECT_EQ(out[0], 2 + 3 - 1);
    // Size 3: o = 3, 6; g = 1, 0; (2 + 0) + (4 + 0) - 2.
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(out[2], -2);  // no coverage row for size 4
}

TEST(MemoKey, SortsAllButTheFirstSlot) {
    molGraph g = graphFromEdges("C C C O O O N N N", {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {6, 7}, {7, 8}});
    // Edges are numbered in the order given, so maskOf({0, 1}) is the C–C–C path. The masks and
    // canonise calls below refer to this graph's edges.
    useAsSearchGraph(g);
    const int cc = canonise(maskOf({0, 1})), oo = canonise(maskOf({2, 3})), nn = canonise(maskOf({4, 5}));
    assemblyState a = stateOf({maskOf({2, 3}), maskOf({4, 5}), maskOf({0, 1})});
    assemblyState b = stateOf({maskOf({2, 3}), maskOf({0, 1}), maskOf({4, 5})});
    assemblyState c = stateOf({maskOf({0, 1}), maskOf({2, 3}), maskOf({4, 5})});
    // The first fragment keeps its place and the rest are sorted by id. State a's {oo, nn, cc}
    // becomes {oo, cc, nn}, which matches b. State c leads with cc and so differs.
    EXPECT_EQ(a.assemblyHashCalculator(), (std::vector<int>{oo, cc, nn}));
    EXPECT_EQ(a.assemblyHashCalculator(), b.assemblyHashCalculator());
    EXPECT_NE(a.assemblyHashCalculator(), c.assemblyHashCalculator());
    // The lone-bond fragment, never canonised, keys as −1.
    EXPECT_EQ(stateOf({maskOf({0})}).assemblyHashCalculator(), std::vector<int>{-1});
}

TEST(FragmentAssemblyState, ChildHoldsTheKeptCopyThenLeftoverPiecesThenTheRest) {
    // Chain of eight carbons (edges 0..6) and a separate chain of three (7, 8).
    molGraph g = graphFromEdges("C C C C C C C C C C C",
                                {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {8, 9}, {9, 10}});
    useAsSearchGraph(g);
    const edgeMask chain = maskOf({0, 1, 2, 3, 4, 5, 6}), small = maskOf({7, 8});
    // The parent's fragments get ids before the split, as a searched state's would.
    canonise(chain);
    canonise(small);
    assemblyState parent = stateOf({chain, small});

    const struct {
        const char* name;
        // In each pair, the third and fourth numbers match the hosts' indices in the parent, and
        // the fifth matches the bond count of each copy.
        validMatchings pair;
        std::vector<edgeMask> fragments;
    } cases[] = {
        // Edge 3 is all that is left of the host: a lone bond is not kept.
        {"copies fill their host", {maskOf({0, 1, 2}), maskOf({4, 5, 6}), 0, 0, 3}, {maskOf({0, 1, 2}), small}},
        {"copies leave a piece", {maskOf({0, 1}), maskOf({5, 6}), 0, 0, 2},
         {maskOf({0, 1}), maskOf({2, 3, 4}), small}},
        {"copies in two hosts", {maskOf({2, 3}), maskOf({7, 8}), 0, 1, 2},
         {maskOf({2, 3}), maskOf({0, 1}), maskOf({4, 5, 6})}},
    };
    for (auto c : cases) {
        assemblyState child;
        fragmentAssemblyState(parent, c.pair, child);
        // The first copy stays and the second is removed from its host. For "copies leave a
        // piece", the chain minus {0,1} and {5,6} leaves {2,3,4}, which comes before the untouched
        // small chain.
        EXPECT_EQ(child.fragments, c.fragments) << c.name;
        // Every piece the split produces must have an id afterwards, not just the fragments that
        // had one before.
        for (const edgeMask& f : child.fragments) EXPECT_NE(canonicalEntry(f), nullptr) << c.name;
    }
}

TEST(FragmentAssemblyState, SplitsAParentFragmentThatHasNoId) {
    // Chains A (edges 0, 1), B (edges 2..5) and C (edges 6, 7).
    molGraph g = graphFromEdges("C C C C C C C C C C C",
                                {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {8, 9}, {9, 10}});
    useAsSearchGraph(g);
    // B narrowed to edges 2, 3 and 5: two pieces, never canonised as a whole.
    assemblyState parent = stateOf({maskOf({0, 1}), maskOf({6, 7}), maskOf({2, 3, 5})});
    canonise(parent.fragments[0]);
    canonise(parent.fragments[1]);
    // Both hosts are consumed whole, so only B, the fragment with no id, remains to be carried
    // over.
    validMatchings pair{maskOf({0, 1}), maskOf({6, 7}), 0, 1, 2};
    assemblyState child;
    fragmentAssemblyState(parent, pair, child);
    // B's edges {2,3,5} split into {2,3} and the lone edge 5, which is dropped. Edge 4 joins them
    // in the graph but is not in B.
    EXPECT_EQ(child.fragments, (std::vector<edgeMask>{maskOf({0, 1}), maskOf({2, 3})}));
    // The piece receives an id during fragmenting, even though its parent fragment never had one.
    EXPECT_NE(canonicalEntry(maskOf({2, 3})), nullptr);
}

}  // namespace
