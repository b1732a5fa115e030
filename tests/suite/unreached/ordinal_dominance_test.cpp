// The ordinal dominance search, called directly (no option reaches it): the
// dominance rule on a prepared table, the ordinal enumerations, and whole
// runs on molecules worked by hand and on reference molecules.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stack>
#include <vector>

#include "suite/core/molfile_reader.h"
#include "suite/core/recursive_search.h"
#include "suite/unreached/ordinal_dominance.h"
#include "tests/suite/core/test_support.h"
#include "tests/suite/unreached/reference_sample.h"

using namespace suitetest;

namespace {

// A child of ordinal key [9] whose fragment 0 has id `id0`.
lightAssemblyState childWithZeroId(int id0) {
    const edgeMask zero = maskOf({id0}), rest = maskOf({40});
    lightMaskHash[zero] = id0;
    lightMaskHash[rest] = 9;
    lightAssemblyState child;
    child.fragments = {zero, rest};
    return child;
}

std::map<int, int>& group() { return ordinalAssemblyMap[std::vector<int>{9}]; }

// The Part's table: {3: 5}; id 5 with 4 is dropped, with 5 admitted; id 2
// with 6 erases both and stays alone.
TEST(InsertOrdinal, DominanceByIdAndSavings) {
    resetSearchState();
    ordinalAssemblyMap.clear();
    std::stack<lightAssemblyState> stack;
    group() = {{3, 5}};
    lightAssemblyState four = childWithZeroId(5);
    insertOrdinal(four, stack, 4);
    EXPECT_TRUE(stack.empty());
    EXPECT_EQ(group(), (std::map<int, int>{{3, 5}}));
    lightAssemblyState five = childWithZeroId(5);
    insertOrdinal(five, stack, 5);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.top().savings, 5);
    EXPECT_EQ(group(), (std::map<int, int>{{3, 5}, {5, 5}}));
    const int shadowBefore = shadowCount;
    lightAssemblyState six = childWithZeroId(2);
    insertOrdinal(six, stack, 6);
    EXPECT_EQ(stack.size(), 2u);
    EXPECT_EQ(group(), (std::map<int, int>{{2, 6}}));
    EXPECT_EQ(shadowCount - shadowBefore, 2);
}

// The same state again: waiting (5 -> 7) only its value rises; popped (-5
// -> 7) it is pushed again; with equal savings it is dropped.
TEST(InsertOrdinal, TheSameStateAgain) {
    const struct {
        int stored;
        int savings;
        int after;
        bool pushed;
    } cases[] = {{5, 7, 7, false}, {-5, 7, 7, true}, {5, 5, 5, false}, {-5, 5, -5, false}};
    for (const auto& c : cases) {
        resetSearchState();
        ordinalAssemblyMap.clear();
        std::stack<lightAssemblyState> stack;
        group() = {{5, c.stored}};
        lightAssemblyState child = childWithZeroId(5);
        insertOrdinal(child, stack, c.savings);
        EXPECT_EQ(group().at(5), c.after) << c.stored << " " << c.savings;
        EXPECT_EQ(stack.size(), c.pushed ? 1u : 0u) << c.stored << " " << c.savings;
    }
}

TEST(DischargeOrderedMap, KeepsKeysAndWaitingEntries) {
    ordinalAssemblyMap.clear();
    ordinalAssemblyMap[{1}] = {{2, -3}, {4, 5}};
    ordinalAssemblyMap[{2}] = {{1, -1}};
    dischargeOrderedMap();
    EXPECT_EQ(ordinalAssemblyMap.at({1}), (std::map<int, int>{{4, 5}}));
    EXPECT_TRUE(ordinalAssemblyMap.at({2}).empty());
}

// The root of a chain of seven: every pair coexists and carries one class;
// the cut keeps exactly the paired bonds.
TEST(OrdinalEnum, PairsCoexistAndTheCutKeepsPairedBonds) {
    useAsSearchGraph(carbonChain(7));
    lightAssemblyState root = rootState();
    std::vector<lightPairMatching> pairs;
    ordinalEnum(root, pairs);
    ASSERT_FALSE(pairs.empty());
    for (const lightPairMatching& p : pairs) {
        EXPECT_TRUE(p.leftFragment != p.rightFragment || (p.left & p.right).none());
        EXPECT_EQ(lightMaskHash.at(p.left), lightMaskHash.at(p.right));
        EXPECT_EQ(static_cast<int>(p.left.count()), p.size);
    }
    // A later state: fragment 0 a kept 2-bond copy, the rest one fragment.
    lightAssemblyState later;
    later.fragments = {maskOf({0, 1}), maskOf({3, 4})};
    std::vector<lightPairMatching> laterPairs;
    ordinalEnumPP(later, laterPairs);
    ASSERT_EQ(laterPairs.size(), 1u);
    EXPECT_EQ(laterPairs[0].size, 2);
    EXPECT_EQ(later.fragments, (std::vector<edgeMask>{maskOf({0, 1}), maskOf({3, 4})}));
    // Nothing pairs inside a lone 3-bond fragment: it is cut to nothing.
    lightAssemblyState lone;
    lone.fragments = {maskOf({0, 1, 2})};
    std::vector<lightPairMatching> none;
    ordinalEnumPP(lone, none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(lone.fragments, (std::vector<edgeMask>{edgeMask()}));
}

int ordinalIndex(molGraph molecule, std::string& console) {
    resetSearchState();
    std::ostringstream out;
    testing::internal::CaptureStdout();
    ordinalLight(molecule, out);
    console = testing::internal::GetCapturedStdout();
    return std::stoi(out.str());
}

TEST(OrdinalLight, HandWorkedMolecules) {
    std::string console;
    EXPECT_EQ(ordinalIndex(carbonChain(5), console), 2);  // four bonds
    EXPECT_NE(console.find("shadowCount: "), std::string::npos);
    // No duplicated 2-bond subgraph: bonds - 1 after one pop.
    EXPECT_EQ(ordinalIndex(graphFromEdges("C C O N", {{0, 1}, {1, 2}, {2, 3}}), console), 2);
    EXPECT_NE(console.find("count: 1\n"), std::string::npos) << console;
}

// A flag left set by an earlier search's time-out does not end this search,
// which tests no flag; and only a first pass skips the table: told it is not
// one, a state the table does not know is dropped.
TEST(OrdinalLoop, IgnoresTheInterruptFlagAndHonoursTheFirstFlag) {
    std::string console;
    resetSearchState();
    interruptFlag = true;
    std::ostringstream out;
    molGraph chain = carbonChain(5);
    testing::internal::CaptureStdout();
    ordinalLight(chain, out);
    console = testing::internal::GetCapturedStdout();
    interruptFlag = false;
    EXPECT_EQ(out.str(), "2\n");

    useAsSearchGraph(carbonChain(5));
    totalBonds = 4;
    std::stack<lightAssemblyState> stack;
    stack.push(rootState());
    testing::internal::CaptureStdout();
    const int best = ordinalLoop(false, stack, false);
    console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(best, NO_INDEX_YET);
    EXPECT_NE(console.find("count: 1\n"), std::string::npos) << console;
}

// The first pass expands the first state with the savings it carries and
// neither reads nor marks the table, even when the table already holds an
// entry for it. In a chain of five the root (ordinal key [], fragment-0 id 0,
// as its mask has none) has one child, the kept path {0, 1} alone (key [],
// its class's id, savings 1), whose expansion finds no pair. An entry of
// magnitude above 1 under id 0 dominates that child; one of 1 does not.
TEST(OrdinalLoop, FirstPassLeavesAFilledTableAlone) {
    const struct {
        int stored;  // the root's entry before the loop
        int best;
        unsigned pops;
    } cases[] = {
        {1, 2, 2},   // read, the root would save 1 and its child 2: index 1
        {-1, 2, 2},  // read, the root would save -1 and its child 0, dominated: index 4
        {3, 3, 1},   // the child is dominated; read, the root would give index 0
    };
    for (const auto& c : cases) {
        useAsSearchGraph(carbonChain(5));
        totalBonds = 4;
        ordinalAssemblyMap.clear();
        ordinalAssemblyMap[std::vector<int>{}] = {{0, c.stored}};
        std::stack<lightAssemblyState> stack;
        stack.push(rootState());
        testing::internal::CaptureStdout();
        const int best = ordinalLoop(false, stack, true);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(best, c.best) << c.stored;
        EXPECT_EQ(ordinalAssemblyMap.at({}).at(0), c.stored) << c.stored;
        EXPECT_NE(console.find("count: " + std::to_string(c.pops) + "\n"), std::string::npos) << console;
    }
}

// insertOrdinalArray admits a child only when its key is new or its inner
// map empty (as insertOrdinal would); otherwise it drops the child, enters
// an empty list under the key in ordinalAssemblyArray when there is none,
// and changes nothing else.
TEST(InsertOrdinalArray, AdmitsOnlyAKeyWithoutEntries) {
    const struct {
        const char* name;
        bool known;                  // the key is in ordinalAssemblyMap
        std::map<int, int> inner;    // its inner map
        bool listed;                 // the key already has a list, {{1, 2}}
        bool admitted;
    } cases[] = {
        {"new key", false, {}, false, true},
        {"emptied key", true, {}, false, true},
        {"known key", true, {{2, -9}}, false, false},
        {"known key, listed", true, {{7, 1}}, true, false},
    };
    for (const auto& c : cases) {
        resetSearchState();
        ordinalAssemblyMap.clear();
        ordinalAssemblyArray.clear();
        const std::vector<int> key{9};
        if (c.known) group() = c.inner;
        if (c.listed) ordinalAssemblyArray[key] = {{1, 2}};
        assemblyIx = 20;
        std::stack<lightAssemblyState> stack;
        lightAssemblyState child = childWithZeroId(5);
        insertOrdinalArray(child, stack, 4);
        if (c.admitted) {
            ASSERT_EQ(stack.size(), 1u) << c.name;
            EXPECT_EQ(stack.top().savings, 4) << c.name;
            EXPECT_EQ(stack.top().ix, 21) << c.name;
            EXPECT_EQ(assemblyIx, 21) << c.name;
            EXPECT_EQ(ordinalAssemblyMap.at(key), (std::map<int, int>{{5, 4}})) << c.name;
            EXPECT_TRUE(ordinalAssemblyArray.empty()) << c.name;
        } else {
            EXPECT_TRUE(stack.empty()) << c.name;
            EXPECT_EQ(assemblyIx, 20) << c.name;
            EXPECT_EQ(ordinalAssemblyMap.at(key), c.inner) << c.name;
            ASSERT_EQ(ordinalAssemblyArray.size(), 1u) << c.name;
            const std::vector<std::pair<int, int>> list =
                c.listed ? std::vector<std::pair<int, int>>{{1, 2}} : std::vector<std::pair<int, int>>{};
            EXPECT_EQ(ordinalAssemblyArray.at(key), list) << c.name;
        }
    }
    ordinalAssemblyArray.clear();
}

// A sample of the reference molecules lies between the exact index and bonds - 1.
TEST(OrdinalLight, ReferenceMoleculesInRange) {
    unreachedtest::expectReferenceSampleInRange([](molGraph& molecule) {
        std::string console;
        return ordinalIndex(molecule, console);
    });
}

}  // namespace
