// Occurrence sets: validity from the per-fragment unions, the coexisting
// pairs in (i, j) order, growth of the paired members, and the pair orders.
#include <gtest/gtest.h>

#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// Builds one occurrence from edge numbers, turned into a mask, and its fragment index.
lightMatching occurrence(std::initializer_list<int> edges, unsigned long fragment) {
    lightMatching m;
    m.edges = maskOf(edges);
    m.fragment = fragment;
    return m;
}

// size and fragments go to the lightSet constructor. pairs holds positions in members, not edge
// numbers.
struct setCase {
    const char* name;
    unsigned long size;
    unsigned long fragments;
    std::vector<lightMatching> members;
    bool valid;
    std::vector<std::pair<int, int>> pairs;  // member positions of the listed pairs
};

// Validity follows the per-fragment unions, not pairwise overlap. In sharing_an_edge the union
// {0,1,2} has 3 edges, short of 2 × 2 = 4. In far_pair_in_one the union {0,1,2,3} reaches 4. Pairs
// are listed only for members with disjoint edges.
std::vector<setCase> setCases() {
    return {
        {"empty", 2, 2, {}, false, {}},
        {"one_member", 2, 1, {occurrence({0, 1}, 0)}, false, {}},
        {"two_fragments", 2, 2, {occurrence({0, 1}, 0), occurrence({5, 6}, 1)}, true, {{0, 1}}},
        {"disjoint_in_one", 2, 1, {occurrence({0, 1}, 0), occurrence({2, 3}, 0)}, true, {{0, 1}}},
        {"sharing_an_edge", 2, 1, {occurrence({0, 1}, 0), occurrence({1, 2}, 0)}, false, {}},
        // Neighbours overlap; the two ends do not.
        {"far_pair_in_one", 2, 1,
         {occurrence({0, 1}, 0), occurrence({1, 2}, 0), occurrence({2, 3}, 0)}, true, {{0, 2}}},
        // Valid by the 2 x size rule, yet every two members share edge 0.
        {"star_sharing_edges", 2, 1,
         {occurrence({0, 1}, 0), occurrence({0, 2}, 0), occurrence({0, 3}, 0)}, true, {}},
        {"three_fragments", 2, 3,
         {occurrence({0, 1}, 0), occurrence({4, 5}, 1), occurrence({8, 9}, 2)}, true, {{0, 1}, {0, 2}, {1, 2}}},
    };
}

TEST(SuiteOccurrenceSets, ValidityAndPairs) {
    for (const setCase& c : setCases()) {
        lightSet set(c.size, c.fragments);
        for (lightMatching m : c.members) set.insert(m);
        EXPECT_EQ(set.isValid(), c.valid) << c.name;
        std::vector<lightPairMatching> pairs(1);  // appended to, not cleared
        set.matchList(pairs);
        // One entry was there before the call, so the listed pairs begin at index 1.
        ASSERT_EQ(pairs.size(), 1 + c.pairs.size()) << c.name;
        for (size_t p = 0; p < c.pairs.size(); ++p) {
            const lightMatching& l = c.members[c.pairs[p].first];
            const lightMatching& r = c.members[c.pairs[p].second];
            EXPECT_EQ(pairs[p + 1].left, l.edges) << c.name;
            EXPECT_EQ(pairs[p + 1].right, r.edges) << c.name;
            EXPECT_EQ(pairs[p + 1].leftFragment, static_cast<int>(l.fragment)) << c.name;
            EXPECT_EQ(pairs[p + 1].rightFragment, static_cast<int>(r.fragment)) << c.name;
            EXPECT_EQ(pairs[p + 1].size, static_cast<int>(c.size)) << c.name;
        }
        // The two-vector form must produce the same number of pairs.
        std::vector<lightMatching> unused;
        std::vector<lightPairMatching> again;
        set.matchList(unused, again);
        EXPECT_EQ(again.size(), c.pairs.size()) << c.name;
    }
}

// Insert keeps arrival order and ORs each member's edges into its fragment's union. Fragment 2
// gets {0,1} | {1,4} = {0,1,4}, and fragment 1 stays empty.
TEST(SuiteOccurrenceSets, InsertKeepsOrderAndUnionsPerFragment) {
    lightSet set(2, 3);
    lightMatching a = occurrence({0, 1}, 2), b = occurrence({1, 4}, 2), c = occurrence({7, 8}, 0);
    set.insert(a);
    set.insert(b);
    set.insert(c);
    ASSERT_EQ(set.members.size(), 3u);
    EXPECT_EQ(set.members[1].edges, b.edges);
    EXPECT_EQ(set.unionPerFragment[0], maskOf({7, 8}));
    EXPECT_TRUE(set.unionPerFragment[1].none());
    EXPECT_EQ(set.unionPerFragment[2], maskOf({0, 1, 4}));
}

// Three members in three fragments over a 3-bond path of 0-1-2-3 per
// fragment: edge list (0,1)=0 (1,2)=1 (2,3)=2 (4,5)=3 (5,6)=4 (6,7)=5
// (8,9)=6 (9,10)=7 (10,11)=8; fragments {0,1,2}, {3,4,5}, {6,7,8}.
class TopoSetPairing : public ::testing::Test {
protected:
    // Level 1 of dag maps each fragment's first two edges to an entry whose only successor is the
    // whole three-edge fragment. Level 2 holds that fragment with no successors, so one growth
    // step reaches it.
    void SetUp() override {
        useAsSearchGraph(graphFromEdges("C C C C C C C C C C C C",
                                 {{0, 1}, {1, 2}, {2, 3}, {4, 5}, {5, 6}, {6, 7}, {8, 9}, {9, 10}, {10, 11}}));
        fragments = {maskOf({0, 1, 2}), maskOf({3, 4, 5}), maskOf({6, 7, 8})};
        dag.assign(3, dagLevel());
        for (int f = 0; f < 3; ++f) {
            const int e = 3 * f;
            dag[1][maskOf({e, e + 1})] = dagEntry(1, {maskOf({e, e + 1, e + 2})});
            dag[2][maskOf({e, e + 1, e + 2})] = dagEntry(2, {});
        }
    }
    // A member is fragment f's first two edges, with id 1.
    topoMatching member(int f) { return topoMatching{maskOf({3 * f, 3 * f + 1}), 1, f}; }
    // The set of the members of fragments 0 .. count - 1.
    topoSet setOfMembers(int count) {
        // The set takes occurrence size 2 and three fragments.
        topoSet set(2, 3);
        for (int f = 0; f < count; ++f) {
            topoMatching m = member(f);
            set.insert(m);
        }
        return set;
    }
    std::vector<edgeMask> fragments;
};

// The expected pairs are (0,1), (0,2) and (1,2), coded as left × 10 + right = 1, 2, 12. Each
// member grows once into its whole fragment with id 2, and covered[f] records the member's own two
// edges.
TEST_F(TopoSetPairing, EveryPairedMemberGrowsOnceAndIsCovered) {
    topoSet set = setOfMembers(3);
    std::vector<topoMatching> next;
    std::vector<lightPairMatching> pairs;
    std::vector<edgeMask> covered(3);
    maskSet seen;
    EXPECT_TRUE(set.matchList(next, pairs, covered, seen, fragments));
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].leftFragment * 10 + pairs[0].rightFragment, 1);
    EXPECT_EQ(pairs[1].leftFragment * 10 + pairs[1].rightFragment, 2);
    EXPECT_EQ(pairs[2].leftFragment * 10 + pairs[2].rightFragment, 12);
    ASSERT_EQ(next.size(), 3u);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(next[f].edges, fragments[f]);
        EXPECT_EQ(next[f].id, 2);
        EXPECT_EQ(next[f].fragment, f);
        EXPECT_EQ(covered[f], maskOf({3 * f, 3 * f + 1}));
    }
}

// Two members in fragments 0 and 1 give one pair. Fragment 2 has no member, so covered[2] stays
// empty.
TEST_F(TopoSetPairing, FormsWithoutPairsOrCoverageDoTheSameGrowth) {
    topoSet set = setOfMembers(2);
    {
        std::vector<topoMatching> next;
        std::vector<lightPairMatching> pairs;
        maskSet seen;
        EXPECT_TRUE(set.matchList(next, pairs, seen, fragments));
        EXPECT_EQ(pairs.size(), 1u);
        EXPECT_EQ(next.size(), 2u);
    }
    {
        std::vector<topoMatching> next;
        std::vector<edgeMask> covered(3);
        maskSet seen;
        set.matchListMemSaver(next, covered, seen, fragments);
        EXPECT_EQ(next.size(), 2u);
        EXPECT_EQ(covered[0], maskOf({0, 1}));
        EXPECT_EQ(covered[1], maskOf({3, 4}));
        EXPECT_TRUE(covered[2].none());
    }
}

// Both members hold edge 1 in fragment 0, so no pair forms. matchList returns false and neither
// member is grown or covered.
TEST_F(TopoSetPairing, MembersWithoutPartnerAreNeitherGrownNorCovered) {
    topoSet set(2, 3);
    topoMatching a{maskOf({0, 1}), 1, 0}, b{maskOf({1, 2}), 1, 0};
    set.insert(a);
    set.insert(b);
    std::vector<topoMatching> next;
    std::vector<lightPairMatching> pairs;
    std::vector<edgeMask> covered(3);
    maskSet seen;
    EXPECT_FALSE(set.matchList(next, pairs, covered, seen, fragments));
    EXPECT_TRUE(pairs.empty());
    EXPECT_TRUE(next.empty());
    EXPECT_TRUE(covered[0].none());
}

// The set is built with size 9, but listing resets the size to the first member's 3 edges. An
// empty set keeps 9 and appends nothing, so pairs stays at one entry.
TEST(SuiteOccurrenceSets, TopoListingTakesItsSizeFromTheFirstMember) {
    topoSet set(9, 2);
    topoMatching a{maskOf({0, 1, 2}), 5, 0}, b{maskOf({3, 4, 5}), 5, 1};
    set.insert(a);
    set.insert(b);
    std::vector<lightPairMatching> pairs;
    set.matchList(pairs);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].size, 3);
    EXPECT_EQ(set.size, 3u);

    topoSet empty(9, 2);
    empty.matchList(pairs);
    EXPECT_EQ(empty.size, 9u);
    EXPECT_EQ(pairs.size(), 1u);
}

TEST(SuiteOccurrenceSets, PairOrdersByBondsThenIdWithoutInserting) {
    // Both hash tables are cleared first so the only ids are the ones set below.
    lightMaskHash.clear();
    lightMaskHashPrint.clear();
    lightPairMatching small{maskOf({0, 1, 2}), {}, 0, 0, 3};
    lightPairMatching large{maskOf({3, 4, 5, 6}), {}, 0, 0, 4};
    lightPairMatching other{maskOf({7, 8, 9}), {}, 0, 0, 3};
    lightMaskHash[large.left] = 1;
    lightMaskHash[small.left] = 5;
    lightMaskHashPrint[other.left] = {2, 1};
    const lpmCompare plain;
    const lpmComparePrint print;
    EXPECT_TRUE(plain(small, large));  // fewer bonds first, whatever the ids
    EXPECT_FALSE(plain(large, small));
    // other and small both have 3 bonds. other has no id, so it counts as 0, which is below
    // small's 5.
    EXPECT_TRUE(plain(other, small));  // no id counts as 0
    EXPECT_FALSE(plain(small, other));
    EXPECT_FALSE(plain(small, small));
    EXPECT_TRUE(print(small, other));  // small has no pathway id: 0 < 2
    // The lookups for unlisted masks left both tables at their earlier sizes.
    EXPECT_EQ(lightMaskHash.size(), 2u);
    EXPECT_EQ(lightMaskHashPrint.size(), 1u);
}

}  // namespace
