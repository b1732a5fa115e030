// The fragment and canonisation variants, against their reachable twins and
// on graphs worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "calculator/shared/subgraph_extraction.h"
#include "calculator/shared/tree_canon.h"
#include "suite/core/canonical_ids.h"
#include "suite/unreached/fragment_variants.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// Builds a string of the bond count, then each atom's type and its bonds as neighbour/order pairs
// in stored order. Two graphs match only when atoms and bond lists line up one for one, so a
// difference in atom numbering also shows.
std::string describe(molGraph& g) {
    std::string s = std::to_string(g.bondCount) + ":";
    for (const atom& a : g.atoms) {
        s += a.type + "[";
        for (const bond& b : a.bonds) s += std::to_string(b.neighbour) + "/" + std::to_string(b.order) + " ";
        s += "]";
    }
    return s;
}

TEST(ConstructFromEdgeList, ThreeArgumentsAgreeWithFour) {
    molGraph source = graphFromEdges("C N O C S C", {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {1, 4}});
    std::vector<edgeTriple> edges = source.writeEdgeList();
    // The masks run from no edge through one, three in a row, a scattered three, to every edge, so
    // both overloads meet empty, partial and whole subgraphs. The four-argument form's cyclic flag
    // is not checked.
    for (const edgeMask& mask : {edgeMask(), maskOf({0}), maskOf({0, 1, 2}), maskOf({2, 5, 6}), firstEdges(edges.size())}) {
        bool cyclic = false;
        molGraph four = constructFromEdgeList(source, edges, mask, cyclic);
        molGraph three = constructFromEdgeList(source, edges, mask);
        EXPECT_EQ(describe(three), describe(four)) << mask.count();
    }
    // An empty mask yields a graph with no atoms and a zero bond count, not an error.
    molGraph empty = constructFromEdgeList(source, edges, edgeMask());
    EXPECT_TRUE(empty.atoms.empty());
    EXPECT_EQ(empty.bondCount, 0);
}

TEST(Centroid, GivenSizesAndGivenCentroidsAgreeWithTheTwins) {
    molGraph path = carbonChain(4);
    // For the path 0-1-2-3 rooted at atom 0, each atom's subtree holds itself and everything after
    // it, giving sizes 4, 3, 2 and 1.
    std::vector<int> sizes = {4, 3, 2, 1};
    EXPECT_EQ(centroid(path, sizes, 0), std::make_pair(2, 1));
    const std::vector<molGraph> trees = {carbonChain(1), carbonChain(4), carbonChain(7),
                                         graphFromEdges("C C C O N", {{0, 1}, {0, 2}, {0, 3}, {3, 4}}),
                                         graphFromEdges("C O C C N C", {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {1, 5}})};
    for (molGraph tree : trees) {
        // Every size starts at 1 so that centroidDFS, called from root 0 with parent -1, can add
        // the children's sizes into it. The overload given these sizes must then match the one
        // that works them out itself.
        std::vector<int> s(tree.atoms.size(), 1);
        centroidDFS(tree, s, 0, -1);
        EXPECT_EQ(centroid(tree, s, 0), centroid(tree, 0)) << tree.atoms.size();
        EXPECT_EQ(centroidTreeCanon(tree, centroid(tree, s, 0)), centroidTreeCanon(tree, 0)) << tree.atoms.size();
    }
}

TEST(ForestCanon, SortedStringsJoined) {
    std::vector<molGraph> none;
    // An empty forest gives the empty string.
    EXPECT_EQ(forestCanon(none), "");
    molGraph a = carbonChain(3), b = graphFromEdges("C O", {{0, 1}});
    std::vector<molGraph> ab = {a, b}, ba = {b, a};
    EXPECT_EQ(forestCanon(ab), forestCanon(ba));
    const std::string sa = centroidTreeCanon(a, 0), sb = centroidTreeCanon(b, 0);
    // Order-free because the tree strings are sorted before joining: the smaller canonical string
    // comes first.
    EXPECT_EQ(forestCanon(ab), std::min(sa, sb) + std::max(sa, sb));
}

TEST(TreeCanon, PrintsTheRootedString) {
    molGraph tree = carbonChain(3);
    testing::internal::CaptureStdout();
    const std::string s = treeCanon(tree, 0);
    // treeCanon writes its result to stdout behind a fixed prefix. It returns the recursive form
    // from root 0 with parent -1 and a blank edge character.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The tree has the following canonical form: " + s + "\n");
    EXPECT_EQ(s, treeCanonRecursive(tree, 0, -1, ' '));
}

TEST(HashFragment, CutsAtPlaceholdersAndKeysTheTrees) {
    // metaKey is cleared before and after, so keys count from a known start and no other test sees
    // this one's trees.
    metaKey.clear();
    molGraph chain = carbonChain(6);
    // The placeholder on atom 2 cuts the six-atom chain into atoms 0-1 and atoms 3-5.
    chain.atoms[2].type = "X";
    std::vector<molGraph> trees;
    std::vector<int> keys;
    hashFragment(chain, trees, keys);
    ASSERT_EQ(trees.size(), 1u);  // atoms 0-1 are too few
    EXPECT_EQ(trees[0].atoms.size(), 3u);
    EXPECT_EQ(keys, (std::vector<int>{1}));
    // The same tree again keeps its key; a new one takes the next.
    molGraph again = carbonChain(3), other = graphFromEdges("C O N", {{0, 1}, {1, 2}});
    hashFragment(again, trees, keys);
    hashFragment(other, trees, keys);
    EXPECT_EQ(keys, (std::vector<int>{1, 1, 2}));
    metaKey.clear();
}

// A ring is walked once: the visited atoms end the walk.
TEST(HashFragment, ARingEnds) {
    metaKey.clear();
    // The ring's six atoms come back as one tree of five bonds, since the bond closing the ring
    // reaches an atom already visited.
    molGraph ring = carbonRing(6);
    std::vector<molGraph> trees;
    std::vector<int> keys;
    hashFragment(ring, trees, keys);
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0].atoms.size(), 6u);
    EXPECT_EQ(trees[0].bondCount, 5);
    EXPECT_EQ(keys.size(), 1u);
    metaKey.clear();
}

TEST(HashFragTest, PlaceholdersAtZeroAndFour) {
    metaKey.clear();
    molGraph small = carbonChain(4);
    testing::internal::CaptureStdout();
    // Four atoms are too few for this step: nothing is printed and no atom becomes a placeholder.
    hashFragTest(small);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(small.atoms[0].type, "C");

    molGraph chain = carbonChain(9);  // 1-3 and 5-8 remain
    testing::internal::CaptureStdout();
    hashFragTest(chain);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(chain.atoms[0].type, "X");
    EXPECT_EQ(chain.atoms[4].type, "X");
    EXPECT_NE(console.find("1\n2\n"), std::string::npos) << console;  // two trees, two keys
    metaKey.clear();
}

TEST(LongHash, PacksTwoInts) {
    const struct {
        int a, b;
        long packed;
    } cases[] = {
        {1, 2, (1L << 32) + 2},
        {-1, -1, (static_cast<long>(INT_MAX) << 32) + INT_MAX},
        {0, -2, -2},
        {INT_MIN, -5, static_cast<long>(0x7ffffffffffffffbUL)},  // wraps, not undefined
    };
    // The first value fills the high 32 bits. For example, (1, 2) packs to 2^32 + 2, and (0, -2)
    // comes out as -2.
    for (const auto& c : cases) EXPECT_EQ(longHash(c.a, c.b), c.packed) << c.a << " " << c.b;
}

TEST(AtomListFromEdgeList, AtomsOfTheMaskedEdges) {
    // Masked edges 1 and 2 are (1, 2) and (2, 600), so their atoms are 1, 2 and 600. An empty mask
    // gives no atoms.
    std::vector<edgeTriple> edges = {{0, 1, 0}, {1, 2, 1}, {2, 600, 1}, {3, 4, 0}};
    edgeMask mask = maskOf({1, 2});
    EXPECT_EQ(atomListFromEdgeList(edges, mask), maskOf({1, 2}));  // atom 600 does not fit
    edgeMask none;
    EXPECT_TRUE(atomListFromEdgeList(edges, none).none());
}

struct selectiveCase {
    const char* name;
    bool split;
    std::vector<edgeMask> fragments;  // of the state
    lightPairMatching pair;
    std::vector<edgeMask> out;
};

TEST(SelectiveFragment, RemaindersAndOtherFragments) {
    // Builds a pair from the left copy's mask and the index of its fragment, the right copy's mask
    // and the index of its fragment, and the size.
    auto pairOf = [](edgeMask l, size_t lf, edgeMask r, size_t rf, int size) {
        lightPairMatching p;
        p.left = l;
        p.right = r;
        p.leftFragment = lf;
        p.rightFragment = rf;
        p.size = size;
        return p;
    };
    // In the split case, host {0-6, 8, 9} minus copies {2,3} and {5,6} leaves bonds 0, 1, 4, 8 and
    // 9. On the chain these form pieces {0,1}, {4} and {8,9}. The one-bond {4} is dropped, and the
    // kept pieces follow the left copy.
    const selectiveCase cases[] = {
        // One further bond in the host: the lone remainder goes.
        {"lone bond dropped", false, {maskOf({0, 1, 2, 3, 4}), maskOf({6, 7}), edgeMask()},
         pairOf(maskOf({0, 1}), 0, maskOf({3, 4}), 0, 2), {maskOf({0, 1}), maskOf({6, 7})}},
        {"whole remainder kept", false, {maskOf({0, 1, 2, 3, 4, 5}), maskOf({7})},
         pairOf(maskOf({0, 1}), 0, maskOf({4, 5}), 0, 2), {maskOf({0, 1}), maskOf({2, 3}), maskOf({7})}},
        {"two hosts", false, {maskOf({0, 1, 2, 3}), maskOf({5, 6, 7})},
         pairOf(maskOf({0, 1}), 0, maskOf({5, 6}), 1, 2), {maskOf({0, 1}), maskOf({2, 3})}},
        // Split into connected pieces, which keep two bonds or more.
        {"split into pieces", true, {maskOf({0, 1, 2, 3, 4, 5, 6, 8, 9})},
         pairOf(maskOf({2, 3}), 0, maskOf({5, 6}), 0, 2), {maskOf({2, 3}), maskOf({0, 1}), maskOf({8, 9})}},
    };
    for (const selectiveCase& c : cases) {
        useAsSearchGraph(carbonChain(12));  // bonds 0-10
        lightAssemblyState state;
        state.fragments = c.fragments;
        lightAssemblyState out;
        lightPairMatching pair = c.pair;
        selectiveFragment(state, pair, out, false, c.split);
        EXPECT_EQ(out.fragments, c.out) << c.name;
        // Every fragment out made (all but the copied others) has an id.
        for (size_t i = 0; i < out.fragments.size(); ++i) {
            // Fragments copied unchanged from the input are skipped, since the cut did not create
            // them.
            if (std::find(c.fragments.begin(), c.fragments.end(), out.fragments[i]) == c.fragments.end()) {
                EXPECT_EQ(lightMaskHash.count(out.fragments[i]), 1u) << c.name << " " << i;
            }
        }
    }
}

// Without split a new mask takes a fresh id even when an isomorphic
// fragment has one; with split the class decides.
TEST(SelectiveFragment, IdsFromItsOwnCounter) {
    for (bool split : {false, true}) {
        useAsSearchGraph(carbonChain(10));
        // The counter goes back to its old value when each loop pass ends. Setting it to 100 makes
        // the fresh ids known numbers.
        restoreOnExit counter(currLightKey);
        currLightKey = 100;
        edgeMask known = maskOf({7, 8});
        // The id for {7,8} does not come from currLightKey: in the unsplit run the first fresh id
        // is still 100.
        canonise(known);
        const int knownId = lightMaskHash.at(known);
        lightAssemblyState state;
        state.fragments = {maskOf({0, 1, 2, 3, 4, 5})};
        lightPairMatching pair;
        pair.left = maskOf({0, 1});
        pair.right = maskOf({4, 5});
        pair.size = 2;
        lightAssemblyState out;
        selectiveFragment(state, pair, out, false, split);
        ASSERT_EQ(out.fragments.size(), 2u);
        // Fragment 1 is the remainder {2,3}, left after cutting both copies from host {0-5}. It is
        // a two-bond path, as is {7,8}.
        const int restId = lightMaskHash.at(out.fragments[1]);
        if (split) {
            EXPECT_EQ(restId, knownId);  // a 2-bond path, like {7,8}
            EXPECT_EQ(lightMaskHash.at(out.fragments[0]), knownId);
            EXPECT_EQ(currLightKey, 100);
        } else {
            // The kept copy {0,1} and the remainder take 100 and 101 in that order, leaving the
            // counter at 102.
            EXPECT_EQ(lightMaskHash.at(out.fragments[0]), 100);
            EXPECT_EQ(restId, 101);
            EXPECT_EQ(currLightKey, 102);
        }
    }
}

}  // namespace
