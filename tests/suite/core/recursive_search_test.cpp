// Graph algorithm 0 on molecules whose indices are worked by hand, in both
// forms; the step prologue and the two memo rules.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "suite/core/recursive_search.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// molecule is a factory, so each of the two runs in IndicesWorkedByHand builds its own graph.
struct indexCase {
    const char* name;
    std::function<molGraph()> molecule;
    int index;
};

const indexCase INDICES[] = {
    {"chain of five carbons", [] { return carbonChain(5); }, 2},
    {"chain of nine carbons", [] { return carbonChain(9); }, 3},
    {"chain of four carbons", [] { return carbonChain(4); }, 2},  // the two 2-bond paths overlap
    {"one atom", [] { return carbonChain(1); }, -1},
    {"C-C-O", [] { return moleculeOf({"C", "C", "O"}, {{{0, 1}, 1}, {{1, 2}, 1}}); }, 1},
    // C-C-C-N: the C-N bond is taken out but still counts.
    {"C-C-C-N", [] { return moleculeOf({"C", "C", "C", "N"}, {{{0, 1}, 1}, {{1, 2}, 1}, {{2, 3}, 1}}); }, 2},
    {"four-membered ring", [] { return carbonRing(4); }, 2},
    {"six-membered ring", [] { return carbonRing(6); }, 3},
    {"aromatic ring with a bond of order 6",
     [] {
         return moleculeOf({"C", "C", "C", "C", "C", "C", "C"},
                           {{{0, 1}, 4}, {{1, 2}, 4}, {{2, 3}, 4}, {{3, 4}, 4}, {{4, 5}, 4}, {{5, 0}, 4}, {{0, 6}, 6}});
     },
     4},
};

// Resets the shared search globals, and empties moleculeName so that no pathway file is written.
// Stdout is captured only to keep progress lines off the console. The index is parsed as the
// leading integer of the result stream; std::stoi throws if the stream holds no number.
int indexOf(molGraph g, bool recording) {
    resetSearchState();
    moleculeName = "";  // no pathway file from these runs
    std::ostringstream result;
    testing::internal::CaptureStdout();
    if (recording)
        dagRecursivePrint(g, result);
    else
        dagRecursive(g, result);
    testing::internal::GetCapturedStdout();
    return std::stoi(result.str());
}

// The plain and the recording form must give the same index for every molecule.
TEST(DagRecursive, IndicesWorkedByHand) {
    for (const indexCase& c : INDICES) {
        EXPECT_EQ(indexOf(c.molecule(), false), c.index) << c.name;
        EXPECT_EQ(indexOf(c.molecule(), true), c.index) << c.name << " (recording)";
    }
}

// ENUM_MAX 0 trips the limit at once, so only the root bound is reported. For the chain's four
// bonds that is 4 - 1 = 3, with no savings.
TEST(DagRecursive, EnumerationLimitWritesTheNoticeAndTheRootIndex) {
    for (bool recording : {false, true}) {
        resetSearchState();
        moleculeName = "";
        ENUM_MAX = 0;
        molGraph g = carbonChain(5);
        std::ostringstream result;
        testing::internal::CaptureStdout();
        recording ? dagRecursivePrint(g, result) : dagRecursive(g, result);
        std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result.str(), "Subgraph enumeration limit reached\n3\n");
        EXPECT_NE(console.find("Subgraph enumeration limit reached\n"), std::string::npos);
    }
    // ENUM_MAX is a shared global; it is restored so later tests search without the limit.
    ENUM_MAX = DEFAULT_ENUM_MAX;
}

// The chain of five improves from the root's 3 to its final 2, and each improvement prints its own
// line.
TEST(DagRecursive, ProgressLinesShowEachImprovement) {
    resetSearchState();
    moleculeName = "";
    molGraph g = carbonChain(5);
    std::ostringstream result;
    testing::internal::CaptureStdout();
    dagRecursive(g, result);
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find(" min AI found so far: 3\n"), std::string::npos);
    EXPECT_NE(console.find(" min AI found so far: 2\n"), std::string::npos);
    EXPECT_EQ(minAIfound, 2);
}

// In the table, each prologue call moves recursiveCount on by one, and a discharge line appears
// when the new count is a multiple of the frequency. For example, frequency 2 starting from 1 sees
// 2, 3, 4 and 5 over four calls and discharges at 2 and 4.
struct dischargeCase {
    int frequency;
    int stepsBefore;  // recursiveCount before the calls
    int calls;
    size_t lines;
};
const dischargeCase DISCHARGES[] = {
    {1, 1, 3, 3},
    {2, 1, 4, 2},  // counts 2, 3, 4, 5
    {3, 1, 4, 1},  // counts 2 .. 5: only 3
    {5, 1, 3, 0},
};

// Both roads list the bonds preprocessing took out: an interrupted run
// without pathway still writes a pathway file, and it names them.
TEST(PrepareSearch, ListsTheRemovedBondsOnBothRoads) {
    // In C-C-O both bond kinds occur once, so preprocessing removes both, whichever form is
    // prepared.
    for (bool recording : {true, false}) {
        resetSearchState();
        molGraph cco = graphFromEdges("C C O", {{0, 1}, {1, 2}});
        prepareSearch(cco, recording);
        EXPECT_EQ(removedEdges.size(), 2u) << recording;
    }
}

TEST(SearchStepPrologue, DischargesOnItsPeriod) {
    for (const dischargeCase& c : DISCHARGES) {
        resetSearchState();
        DISCHARGE_FREQUENCY = c.frequency;
        recursiveCount = c.stepsBefore;
        lightAssemblyState state;
        int best = NO_INDEX_YET;
        testing::internal::CaptureStdout();
        // No time limit is set, so every call must let the step go on.
        for (int i = 0; i < c.calls; ++i) EXPECT_TRUE(searchStepPrologue(state, best));
        std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countOf(console, "Discharging hash table...\n"), c.lines) << c.frequency;
    }
    DISCHARGE_FREQUENCY = DEFAULT_DISCHARGE;
}

// The cases read the index as totalBonds - 1 - savings. Savings 2 give 10 - 1 - 2 = 7, which only
// ties best; savings 4 give 5, which is strictly better.
TEST(SearchStepPrologue, RecordsAnImprovementOnlyWhenStrictlyBetter) {
    resetSearchState();
    totalBonds = 10;
    lightAssemblyState state;
    state.savings = 2;  // index 7: not better than 7
    int best = 7;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(searchStepPrologue(state, best));
    std::string same = testing::internal::GetCapturedStdout();
    EXPECT_EQ(best, 7);
    EXPECT_EQ(same.find("min AI"), std::string::npos);
    state.savings = 4;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(searchStepPrologue(state, best));
    std::string better = testing::internal::GetCapturedStdout();
    EXPECT_EQ(best, 5);
    EXPECT_EQ(minAIfound, 5);
    EXPECT_NE(better.find(" min AI found so far: 5\n"), std::string::npos);
}

TEST(SearchStepPrologue, TimeLimitStopsTheStep) {
    resetSearchState();
    totalBonds = 10;
    // A zero run-time limit with startTime pushed 1000 ticks into the past puts the run over its
    // limit at the first step.
    runTimeMax = 0;
    startTime = std::clock() - 1000;
    lightAssemblyState state;
    int best = NO_INDEX_YET;
    EXPECT_FALSE(searchStepPrologue(state, best));
    EXPECT_TRUE(interruptFlag);
    EXPECT_EQ(best, NO_INDEX_YET);
    // Both globals are shared, so they are put back for later tests.
    interruptFlag = false;
    runTimeMax = -1;
}

// The child's single fragment maps through lightMaskHash to id 1, so its memo key is {1}. An equal
// or smaller saving is refused and leaves the stored 2; only 3 replaces it.
TEST(AdmitChild, SecondRouteNeedsStrictlyMoreSavings) {
    resetSearchState();
    lightAssemblyState child;
    child.fragments = {maskOf({0, 1})};
    lightMaskHash[maskOf({0, 1})] = 1;
    struct step { int savings; bool admitted; int stored; };
    const step ROUTES[] = {{2, true, 2}, {2, false, 2}, {1, false, 2}, {3, true, 3}};
    for (const step& r : ROUTES) {
        child.savings = r.savings;
        EXPECT_EQ(admitChild(child), r.admitted) << r.savings;
        EXPECT_EQ(lightAssemblyMap.at(std::vector<int>{1}), r.stored);
    }
}

// The record takes left and right from the second fields of the masks' lightMaskHashPrint entries:
// a gives 1 and b gives 2. A strictly better route rewrites that same record in place, swapping
// left, right and parent, and never adds a second map entry.
TEST(AdmitChildPrint, StoredRecordTakesTheBetterRoute) {
    resetSearchState();
    const edgeMask a = maskOf({0, 1}), b = maskOf({2, 3});
    lightMaskHashPrint[a] = {1, 1};
    lightMaskHashPrint[b] = {1, 2};
    assemblyPath firstParent, secondParent;
    lightAssemblyState parent1, parent2;
    parent1.path = &firstParent;
    parent2.path = &secondParent;
    lightPairMatching ab{a, b, 0, 0, 2}, ba{b, a, 0, 0, 2};

    lightAssemblyState child;
    child.fragments = {a};
    child.savings = 2;
    ASSERT_TRUE(admitChildPrint(parent1, child, ab));
    assemblyPath* record = child.path;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->key, std::vector<int>{1});
    EXPECT_EQ(record->savings, 2);
    EXPECT_EQ(record->left, 1u);
    EXPECT_EQ(record->right, 2u);
    EXPECT_EQ(record->parent, &firstParent);

    lightAssemblyState again;
    again.fragments = {a};
    again.savings = 2;
    EXPECT_FALSE(admitChildPrint(parent2, again, ba));
    EXPECT_EQ(pathAssemblyMap.size(), 1u);
    EXPECT_EQ(record->parent, &firstParent);

    again.savings = 3;
    ASSERT_TRUE(admitChildPrint(parent2, again, ba));
    EXPECT_EQ(again.path, record);
    EXPECT_EQ(record->savings, 3);
    EXPECT_EQ(record->left, 2u);
    EXPECT_EQ(record->right, 1u);
    EXPECT_EQ(record->parent, &secondParent);
    EXPECT_EQ(pathAssemblyMap.size(), 1u);
    // Empties pathAssemblyMap so its records do not reach later tests.
    clearPathMap();
}

// The bounds a search step takes from the enumeration's coverage.

TEST(SizeTableMaxima, KeepsTheRunningMaximum) {
    lightAssemblyState state;
    state.fragments = {edgeRun(0, 6)};
    // Size 2 may save 2; size 3 alone only 1, raised to 2 by the maximum.
    std::vector<std::vector<edgeMask>> coverage{{edgeRun(0, 6)}, {edgeMask()}};
    EXPECT_EQ(sizeTableMaxima(state, 3, coverage), (std::vector<int>{2, 2}));
}

struct setBoundCase {
    int coveredBonds;
    int size;
    int expected;
};
const setBoundCase SET_BOUNDS[] = {
    {6, 2, 2},               // overlap bound 2, table 1
    {0, 2, 1},               // overlap bound -1, table 2 - 1
    {0, 3, 2},               // overlap bound 1, table max(1, 2)
    {6, 4, NO_INDEX_YET},  // beyond the table: no pruning
};

TEST(LaterSetBound, LargerOfOverlapBoundAndSizeTable) {
    for (const setBoundCase& c : SET_BOUNDS) {
        lightAssemblyState state;
        state.fragments = {edgeRun(0, 6)};
        std::vector<int> bonds{6};
        std::vector<edgeMask> covered{edgeRun(0, c.coveredBonds)};
        // The same {2, 2} that sizeTableMaxima gave above. Size 4 lies past its two entries, which
        // is why that case expects no pruning.
        const std::vector<int> maxima{2, 2};
        EXPECT_EQ(laterSetBound(state, bonds, c.size, covered, maxima), c.expected) << c.coveredBonds << " " << c.size;
    }
}

TEST(LaterChildBound, PairsOfTwoBondsUseTheTruncationAlone) {
    lightAssemblyState child;
    child.fragments = {edgeRun(0, 2), edgeRun(2, 6)};
    edgeMask total = edgeRun(2, 2), running = edgeRun(2, 6);
    EXPECT_EQ(laterChildBound(child, total, running, 2), 2);  // the split bound would allow 3
    child.fragments = {edgeRun(0, 4), edgeRun(4, 3)};
    edgeMask none;
    // With empty coverage masks, a four-edge child split into runs of 4 and 3 is bounded at 3.
    EXPECT_EQ(laterChildBound(child, none, none, 4), 3);
}

}  // namespace
