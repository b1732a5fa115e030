// Set fusion on chains of carbons worked by hand: which pairs fuse and under
// which key, the canonisation threshold, level sets replacing fused classes,
// and the shared-atom key string.
#include <gtest/gtest.h>

#include <vector>

#include "suite/core/canonical_ids.h"
#include "suite/graph/set_fusion.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// The overlap id tables live for the whole process; each test starts them
// anew so its ids are its own.
void freshFusionTables() {
    overlapKey.clear();
    overlapMaskHash.clear();
    atomMaskHash.clear();
}

// An occurrence of the search graph's edges `edges` in `fragment`.
lightMatching occurrence(const edgeMask& edges, unsigned long fragment = 0) {
    lightMatching m;
    m.edges = edges;
    for (size_t e = 0; e < univEdgeList.size(); ++e)
        if (edges.test(e)) {
            m.atoms.set(univEdgeList[e].first);
            m.atoms.set(univEdgeList[e].second);
        }
    m.allowed = allEdges;
    m.fragment = fragment;
    return m;
}

// A chain of 11 carbons has 10 bonds: a union of at most 5 may fuse. The
// shared atoms are named by the molecule as read, as the drivers leave it.
TEST(FuseOccurrences, PairsThatFuseAndTheirKeys) {
    useAsSearchGraph(carbonChain(11));
    originalMolecule = carbonChain(11);
    freshFusionTables();
    fusedMap fused;
    // Sharing bond 2: an edge-overlap id; both parts are 3-bond paths, id -1.
    fuseOccurrences(occurrence(maskOf({0, 1, 2})), occurrence(maskOf({2, 3, 4})), fused, false);
    // Sharing only atom 3 (a carbon): an atom-overlap id.
    fuseOccurrences(occurrence(maskOf({0, 1})), occurrence(maskOf({3, 4})), fused, false);
    fuseOccurrences(occurrence(maskOf({1, 2})), occurrence(maskOf({3, 4})), fused, false);
    ASSERT_EQ(fused.size(), 2u);
    EXPECT_EQ(fused.at({5, -1, -1, 1, 0}).size(), 1u);
    EXPECT_EQ(fused.at({5, -1, -1, 1, 0})[0].edges, maskOf({0, 1, 2, 3, 4}));
    // The second pair shares no bond and no atom; the third shares atom 3,
    // whose type string "C" got atom-overlap id 1.
    const std::vector<int> atomKey{4, -2, -2, 0, 1};
    ASSERT_EQ(fused.count(atomKey), 1u);
    EXPECT_EQ(fused.at(atomKey)[0].edges, maskOf({1, 2, 3, 4}));
    EXPECT_EQ(atomMaskHash.at("C"), 1);
}

TEST(FuseOccurrences, PairsThatDoNotFuse) {
    useAsSearchGraph(carbonChain(11));
    freshFusionTables();
    fusedMap fused;
    // Six bonds are more than half of ten.
    fuseOccurrences(occurrence(maskOf({0, 1, 2})), occurrence(maskOf({3, 4, 5})), fused, false);
    // Different fragments.
    fuseOccurrences(occurrence(maskOf({0, 1}), 0), occurrence(maskOf({2, 3}), 1), fused, false);
    // No common atom.
    fuseOccurrences(occurrence(maskOf({0, 1})), occurrence(maskOf({5, 6})), fused, false);
    // One contains the other: the union is a known subgraph.
    edgeMask larger = maskOf({0, 1, 2});
    canoniseNegative(larger);
    fuseOccurrences(occurrence(maskOf({0, 1})), occurrence(larger), fused, false);
    EXPECT_TRUE(fused.empty());
}

TEST(AtomMaskToString, SortsTheSharedTypeCharacters) {
    molGraph g = graphFromEdges("Cl O C", {});
    edgeMask atoms;
    atoms.set(0);
    atoms.set(1);
    EXPECT_EQ(atomMaskToString(atoms, g), "COl");
    atoms.set(2);
    EXPECT_EQ(atomMaskToString(atoms, g), "CCOl");
}

// `count` copies of `edges`, alternating between fragments 0 and 1 so that
// their class can hold a pair.
std::vector<lightMatching> copies(const edgeMask& edges, int count) {
    std::vector<lightMatching> all;
    for (int i = 0; i < count; ++i) all.push_back(occurrence(edges, static_cast<unsigned long>(i % 2)));
    return all;
}

lightAssemblyState twoFragments() {
    lightAssemblyState state;
    state.fragments = {allEdges, allEdges};
    return state;
}

// Entries of 600 and 500 occurrences at the top: the total first exceeds the
// threshold of 1000 after the second, so both are canonised and the entries
// below are not; an entry of one occurrence is passed over.
TEST(FusionIso, CanonisesUpToTheThreshold) {
    useAsSearchGraph(carbonChain(12));
    const edgeMask five = maskOf({0, 1, 2, 3, 4}), four = maskOf({5, 6, 7, 8}), three = maskOf({8, 9, 10});
    const edgeMask lonely = maskOf({0, 1, 2, 3, 4, 5});
    fusedMap fused;
    fused[{6, 1, 1, 1, 0}] = {occurrence(lonely)};
    fused[{5, 1, 1, 1, 0}] = copies(five, 600);
    fused[{4, 1, 1, 1, 0}] = copies(four, 500);
    fused[{3, 1, 1, 1, 0}] = copies(three, 2);
    std::vector<lightSet> level, out;
    lightAssemblyState state = twoFragments();
    EXPECT_TRUE(fusionIso(fused, fusionScratch(), level, out, state, 1000, false));
    EXPECT_EQ(lightMaskHash.count(lonely), 0u);
    EXPECT_EQ(lightMaskHash.count(five), 1u);
    EXPECT_EQ(lightMaskHash.count(four), 1u);
    EXPECT_EQ(lightMaskHash.count(three), 0u);
    // Largest (size, id) first; new fused classes have negative ids.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].size, 5u);
    EXPECT_EQ(out[0].members.size(), 600u);
    EXPECT_EQ(out[1].size, 4u);
    EXPECT_LT(lightMaskHash.at(five), 0);
}

// A set of the second-highest level with the size and id of a fused class
// replaces it; a fused class that cannot hold two disjoint copies is not
// handed on.
TEST(FusionIso, LevelSetReplacesTheFusedClassOfItsSizeAndId) {
    useAsSearchGraph(carbonChain(12));
    const edgeMask path = maskOf({0, 1, 2}), samePath = maskOf({4, 5, 6}), other = maskOf({8, 9, 10});
    fusedMap fused;
    fused[{3, 1, 1, 1, 0}] = copies(path, 2);
    // Two overlapping 4-bond copies in one fragment: not valid.
    fused[{4, 1, 1, 1, 0}] = {occurrence(maskOf({0, 1, 2, 3})), occurrence(maskOf({1, 2, 3, 4}))};
    lightSet levelSet(3, 2);
    for (lightMatching m : copies(samePath, 2)) levelSet.insert(m);
    lightMatching third = occurrence(other, 1);
    levelSet.insert(third);
    std::vector<lightSet> level{levelSet}, out;
    lightAssemblyState state = twoFragments();
    fusionIso(fused, fusionScratch(), level, out, state, 1000, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].size, 3u);
    ASSERT_EQ(out[0].members.size(), 3u);
    EXPECT_EQ(out[0].members[0].edges, samePath);
    EXPECT_EQ(out[0].members[2].edges, other);
}

TEST(CompareLightSets, LargerSetsFirst) {
    EXPECT_TRUE(compareLightSets(lightSet(5, 1), lightSet(3, 1)));
    EXPECT_FALSE(compareLightSets(lightSet(3, 1), lightSet(3, 1)));
    EXPECT_FALSE(compareLightSets(lightSet(2, 1), lightSet(3, 1)));
}

}  // namespace
