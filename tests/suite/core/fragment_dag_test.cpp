// The first-level enumeration and the fragment DAG it builds, and the
// later-level enumeration over that DAG, on chains worked by hand. In a
// chain of carbons edge i joins atoms i and i + 1, so a path of k bonds from
// edge i is the mask {i .. i + k - 1}; paths of one length form one class,
// and ids follow sizes: 2 bonds id 1, 3 bonds id 2, and so on.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <vector>

#include "calculator/shared/run/run_limits.h"
#include "calculator/shared/run/sliced_growth.h"
#include "suite/core/fragment_dag.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

lightAssemblyState rootOf() {
    lightAssemblyState root;
    root.fragments.push_back(allEdges);
    return root;
}

std::vector<edgeMask> childrenOf(size_t level, const edgeMask& mask) {
    auto it = dag[level].find(mask);
    return it == dag[level].end() ? std::vector<edgeMask>{} : it->second.second;
}

struct enumerated {
    std::vector<std::map<int, lightSet>> levels;
    bool limitReached = false;
};

enumerated enumerateRoot(bool print) {
    enumerated e;
    lightAssemblyState root = rootOf();
    initialRecEnum(root, e.levels, print, e.limitReached);
    return e;
}

TEST(InitialRecEnum, ChainOfFiveCarbons) {
    for (bool print : {false, true}) {
        useAsSearchGraph(carbonChain(5));
        enumerated e = enumerateRoot(print);
        EXPECT_FALSE(e.limitReached);
        // Three 2-bond paths in one valid set; two 3-bond paths that overlap.
        ASSERT_EQ(e.levels.size(), 2u);
        ASSERT_EQ(e.levels[0].size(), 1u);
        EXPECT_EQ(e.levels[0].begin()->first, 1);
        EXPECT_EQ(e.levels[0].begin()->second.members.size(), 3u);
        ASSERT_EQ(e.levels[1].size(), 1u);
        EXPECT_EQ(e.levels[1].begin()->first, 2);
        EXPECT_EQ(e.levels[1].begin()->second.members.size(), 2u);
        EXPECT_FALSE(e.levels[1].begin()->second.isValid());

        // Two levels enumerated: the DAG has four, the last empty.
        ASSERT_EQ(dag.size(), 4u);
        EXPECT_TRUE(dag[3].empty());
        EXPECT_EQ(dag[0].size(), 4u);
        for (const auto& node : dag[0]) EXPECT_EQ(node.second.first, -1);
        for (const auto& node : dag[1]) EXPECT_EQ(node.second.first, 1);
        for (const auto& node : dag[2]) EXPECT_EQ(node.second.first, 2);
        // Every path hangs under the first occurrence that produced it.
        EXPECT_EQ(childrenOf(0, maskOf({0})), (std::vector<edgeMask>{maskOf({0, 1})}));
        EXPECT_EQ(childrenOf(0, maskOf({1})), (std::vector<edgeMask>{maskOf({1, 2})}));
        EXPECT_EQ(childrenOf(0, maskOf({2})), (std::vector<edgeMask>{maskOf({2, 3})}));
        EXPECT_TRUE(childrenOf(0, maskOf({3})).empty());
        // The middle path has no disjoint partner and is not grown.
        EXPECT_EQ(childrenOf(1, maskOf({0, 1})), (std::vector<edgeMask>{maskOf({0, 1, 2})}));
        EXPECT_TRUE(childrenOf(1, maskOf({1, 2})).empty());
        EXPECT_EQ(childrenOf(1, maskOf({2, 3})), (std::vector<edgeMask>{maskOf({1, 2, 3})}));
    }
}

TEST(InitialRecEnum, NoAdjacentBondsGivesOneEmptyLevel) {
    useAsSearchGraph(moleculeOf({"C", "C", "C", "C"}, {{{0, 1}, 1}, {{2, 3}, 1}}));
    enumerated e = enumerateRoot(false);
    ASSERT_EQ(e.levels.size(), 1u);
    EXPECT_TRUE(e.levels[0].empty());
    EXPECT_EQ(dag.size(), 3u);
    EXPECT_TRUE(lightMaskHash.empty());
}

TEST(InitialRecEnum, DistinctPairsEndAfterTheFirstLevel) {
    // C-N-O-S: the two 2-bond subgraphs differ, so neither set is valid.
    useAsSearchGraph(moleculeOf({"C", "N", "O", "S"}, {{{0, 1}, 1}, {{1, 2}, 1}, {{2, 3}, 1}}));
    enumerated e = enumerateRoot(false);
    ASSERT_EQ(e.levels.size(), 1u);
    EXPECT_EQ(e.levels[0].size(), 2u);
    EXPECT_TRUE(dag[2].empty());
}

struct limitCase {
    int enumMax;
    bool limited;
    size_t masksHeld;
};
// Unlimited, the chain of five canonises three 2-bond and two 3-bond paths.
const limitCase LIMITS[] = {
    {0, true, 1},  // stops at the second occurrence
    {4, true, 3},  // the two pending 3-bond paths count against the limit
    {5, false, 5},
    {-1, false, 5},  // never limited
    {-5, false, 5},
};

TEST(InitialRecEnum, EnumerationLimit) {
    for (const limitCase& c : LIMITS) {
        useAsSearchGraph(carbonChain(5));
        ENUM_MAX = c.enumMax;
        enumerated e = enumerateRoot(false);
        EXPECT_EQ(e.limitReached, c.limited) << c.enumMax;
        EXPECT_EQ(lightMaskHash.size(), c.masksHeld) << c.enumMax;
        if (c.limited) {
            // No purge ran: the DAG keeps ids 0 above level 0.
            for (const auto& node : dag[1]) EXPECT_EQ(node.second.first, 0);
        }
    }
}

TEST(InitialRecEnum, PlainAndPathwayIdsAgree) {
    useAsSearchGraph(carbonRing(6));
    enumerated plain = enumerateRoot(false);
    std::vector<std::vector<std::pair<int, size_t>>> plainShape;
    for (auto& level : plain.levels) {
        plainShape.emplace_back();
        for (auto& [id, set] : level) plainShape.back().push_back({id, set.members.size()});
    }
    useAsSearchGraph(carbonRing(6));
    enumerated print = enumerateRoot(true);
    ASSERT_EQ(print.levels.size(), plainShape.size());
    for (size_t k = 0; k < plainShape.size(); ++k) {
        std::vector<std::pair<int, size_t>> shape;
        for (auto& [id, set] : print.levels[k]) shape.push_back({id, set.members.size()});
        EXPECT_EQ(shape, plainShape[k]) << k;
    }
    for (size_t k = 1; k < dag.size(); ++k)
        for (const auto& [mask, node] : dag[k]) EXPECT_EQ(node.first, lightMaskHashPrint.at(mask).first);
}

struct later {
    std::vector<std::map<int, topoSet>> levels;
    std::vector<std::vector<edgeMask>> coverage;
    int result = 0;
};

later enumerateLater(lightAssemblyState& state) {
    later l;
    l.result = dagRecEnum2(state, l.levels, false, l.coverage);
    return l;
}

TEST(DagRecEnum2, KeptCopyAloneIsNarrowedAway) {
    // Chain of five after the pair (0-1, 2-3): only the kept copy remains.
    useAsSearchGraph(carbonChain(5));
    enumerateRoot(false);
    lightAssemblyState child;
    child.fragments = {maskOf({0, 1})};
    later l = enumerateLater(child);
    EXPECT_EQ(l.result, 2);
    ASSERT_EQ(l.levels.size(), 1u);
    ASSERT_EQ(l.coverage.size(), 1u);
    EXPECT_TRUE(child.fragments[0].none());
}

TEST(DagRecEnum2, FourBondPathOfAChainOfNine) {
    useAsSearchGraph(carbonChain(9));
    enumerateRoot(false);
    lightAssemblyState child;
    child.fragments = {maskOf({0, 1, 2, 3})};
    later l = enumerateLater(child);
    // 2-bond paths 0-1, 1-2, 2-3 (id 1); only 0-1 and 2-3 pair; 0-1 grows
    // into 0-1-2, which is alone at size 3.
    EXPECT_EQ(l.result, 3);
    ASSERT_EQ(l.levels.size(), 2u);
    EXPECT_EQ(l.levels[0].at(1).members.size(), 3u);
    EXPECT_EQ(l.levels[1].at(2).members.size(), 1u);
    EXPECT_EQ(l.coverage[0][0], maskOf({0, 1, 2, 3}));
    EXPECT_TRUE(l.coverage[1][0].none());
    EXPECT_EQ(child.fragments[0], maskOf({0, 1, 2, 3}));
}

TEST(DagRecEnum2, LargerIdThanFragmentZeroEndsTheEnumeration) {
    // Fragment 0 is a 2-bond path (id 1); the 3-bond paths (id 2) of the
    // other fragment are dropped, so the third level is the last and empty.
    useAsSearchGraph(carbonChain(9));
    enumerateRoot(false);
    lightAssemblyState child;
    child.fragments = {maskOf({0, 1}), maskOf({2, 3, 4, 5, 6, 7})};
    later l = enumerateLater(child);
    EXPECT_EQ(l.result, 3);
    ASSERT_EQ(l.levels.size(), 2u);
    EXPECT_TRUE(l.levels[1].empty());
    ASSERT_EQ(l.coverage.size(), 2u);
    EXPECT_EQ(l.coverage[0][0], maskOf({0, 1}));
    EXPECT_EQ(l.coverage[0][1], maskOf({2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(child.fragments[1], maskOf({2, 3, 4, 5, 6, 7}));
}

TEST(DagRecEnum2, TimeOutLeavesTheStateAsItWas) {
    useAsSearchGraph(carbonChain(9));
    enumerateRoot(false);
    lightAssemblyState child;
    child.fragments = {maskOf({0, 1})};
    runTimeMax = 0;
    startTime = std::clock() - 1000;
    later l = enumerateLater(child);
    EXPECT_EQ(l.result, 0);
    EXPECT_TRUE(interruptFlag);
    EXPECT_EQ(child.fragments[0], maskOf({0, 1}));
    interruptFlag = false;
    runTimeMax = -1;
}

// A spent budget stops a timed pairing of a large set at its next member;
// a small set, and a search that does not read the budget, pair it whole.
// Every member lies in a fragment of its own, so every two coexist and each
// member that is reached is grown.
TEST(PairAndGrow, ABudgetSpentStopsATimedPairingOfALargeSet) {
    struct pairingCase {
        size_t members;
        bool timed;
        bool spent;
        size_t grown;
    };
    const size_t large = BUDGET_CHECKED_PAIRING_MEMBERS + 44;
    const size_t small = BUDGET_CHECKED_PAIRING_MEMBERS - 1;
    const pairingCase cases[] = {
        {large, true, true, 0},           // stopped before its first member
        {large, true, false, large},      // budget left: whole
        {large, false, true, large},      // untimed: ignores the flag
        {small, true, true, small},       // small: checked before the set only
    };
    for (const pairingCase& c : cases) {
        useAsSearchGraph(carbonChain(4));
        lightSet set(1, c.members);
        for (size_t f = 0; f < c.members; ++f) {
            lightMatching m;
            m.edges = maskOf({0});
            m.fragment = f;
            set.insert(m);
        }
        interruptFlag = c.spent;
        size_t grown = 0;
        pairAndGrow(set, nullptr, nullptr, [&](lightMatching&) { ++grown; }, nullptr, c.timed);
        EXPECT_EQ(grown, c.grown) << c.members << " members, timed " << c.timed << ", spent " << c.spent;
        // The same set paired without growth covers its fragments as far as
        // it got.
        std::vector<edgeMask> coverage(c.members);
        coverPairs(set, coverage, nullptr, c.timed);
        size_t covered = 0;
        for (const edgeMask& mask : coverage) covered += mask.any();
        EXPECT_EQ(covered, c.grown) << c.members << " members, timed " << c.timed << ", spent " << c.spent;
        interruptFlag = false;
    }
}

// A budget spent inside the growth of a pairing's list of pairs, in a
// search with a budget: the pairing, one that does not read the budget at
// its members, ends at that growth, the list whole as it was and no member
// grown, and the search's own stop is set, so its next safe point stops it.
// Without a budget the same pairing lists and grows everything.
TEST(PairAndGrow, ABudgetSpentInsideTheGrowthOfItsPairsEndsThePairing) {
    const size_t members = 8;
    for (const bool budgeted : {true, false}) {
        SCOPED_TRACE(budgeted ? "budget spent" : "no budget");
        useAsSearchGraph(carbonChain(4));
        lightSet set(1, members);
        for (size_t f = 0; f < members; ++f) {
            lightMatching m;
            m.edges = maskOf({0});
            m.fragment = f;
            set.insert(m);
        }
        std::vector<lightPairMatching> pairs(GROWTH_ELEMENTS_PER_POLL);
        pairs.shrink_to_fit();
        ASSERT_EQ(pairs.capacity(), pairs.size());
        runTimeMax = budgeted ? 0 : -1;
        startTime = std::clock() - 1000;
        size_t grown = 0;
        {
            const budgetBetweenSlices sliced(timeLimitReached, runTimeMax);
            pairAndGrow(set, &pairs, nullptr, [&](lightMatching&) { ++grown; }, nullptr, false);
        }
        EXPECT_EQ(pairs.size(), GROWTH_ELEMENTS_PER_POLL + (budgeted ? 0 : members * (members - 1) / 2));
        EXPECT_EQ(grown, budgeted ? 0 : members);
        EXPECT_EQ(interruptFlag, budgeted);
        EXPECT_EQ(timeLimitReached(), budgeted);
        interruptFlag = false;
        runTimeMax = -1;
    }
}

}  // namespace
