// The pathway-recording stack search of graphs, called directly.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <stack>
#include <string>
#include <utility>
#include <vector>

#include "suite/core/recursive_search.h"
#include "suite/core/search_steps.h"
#include "suite/unreached/pathway_stack_search.h"
#include "tests/suite/core/test_support.h"
#include "tests/suite/unreached/reference_sample.h"

using namespace suitetest;

namespace {

// A run of bnbLightPrint with its pathway file in a scratch folder: the
// index it wrote, the pathway text and the console.
struct pathwayRun {
    int index = -1;
    std::string pathway;
    std::string console;
};

pathwayRun runBnbLightPrint(molGraph molecule) {
    settingsGuard settings;
    resetSearchState();
    scratchFolder dir;
    // The pathway file is written under moleculeName itself.
    moleculeName = dir.file("molecule");
    std::vector<std::string> unused;
    {
        std::ofstream out(dir.file("result"));
        testing::internal::CaptureStdout();
        bnbLightPrint(molecule, out, unused);
    }
    pathwayRun run;
    run.console = testing::internal::GetCapturedStdout();
    const std::string result = readFile(dir.file("result"));
    if (!result.empty()) run.index = std::stoi(result);
    run.pathway = readFile(dir.file("molecule"));
    return run;
}

// The bond count of the kept copy of every duplicate step of a pathway file.
std::vector<int> duplicateSizes(const std::string& pathway) {
    std::vector<int> sizes;
    const std::string left = "{\"Left\":[";
    for (size_t at = pathway.find(left); at != std::string::npos; at = pathway.find(left, at + 1)) {
        const size_t end = pathway.find(",\"Right\"", at);
        const std::string edges = pathway.substr(at + left.size(), end - at - left.size());
        sizes.push_back(static_cast<int>(countOf(edges, "[")));
    }
    return sizes;
}

// The index matches, and the pathway's duplicates save exactly what the index
// says: each step of s bonds saves s - 1.
void expectExactWithPathway(molGraph molecule, int exact, const std::string& name) {
    const int bonds = molecule.bondCount;
    const pathwayRun run = runBnbLightPrint(molecule);
    EXPECT_EQ(run.index, exact) << name;
    for (const char* key : {"\"file_graph\":[", "\"remnant\":[", "\"duplicates\":[", "\"removed_edges\":["})
        EXPECT_EQ(countOf(run.pathway, key), 1u) << name << " " << key;
    int saved = 0;
    for (int size : duplicateSizes(run.pathway)) saved += size - 1;
    EXPECT_EQ(saved, bonds - 1 - exact) << name;
}

TEST(BnbLightPrint, HandWorkedMoleculesWithTheirPathways) {
    for (const unreachedtest::handWorkedCase& c : unreachedtest::handWorkedMolecules())
        expectExactWithPathway(c.graph, c.index, c.name);
}

TEST(BnbLightPrint, ReferenceMoleculesGiveThePublishedIndex) {
    const bool found = unreachedtest::forEachReferenceSample(
        24, [](const std::string& file, molGraph& molecule, int published) {
            expectExactWithPathway(molecule, published, file);
        });
    if (!found) GTEST_SKIP() << "reference molecules not found under " << VELTRIX_MOLECULES_DIR;
}

// The root is always expanded and improves on "no index yet"; a molecule
// without a duplicated two-bond subgraph has nothing to push.
TEST(BnbLightPrint, WithoutDuplicatesTheRootIsTheOnlyPop) {
    const pathwayRun run = runBnbLightPrint(graphFromEdges("C C O N", {{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(run.index, 2);
    EXPECT_EQ(run.console, "min AI found so far: 2\n");
    EXPECT_TRUE(duplicateSizes(run.pathway).empty());
}

// A period of one pop is the cut-off right after the root.
TEST(BnbLightPrint, StopsAtTheDischargePeriod) {
    settingsGuard settings;
    resetSearchState();
    scratchFolder dir;
    moleculeName = dir.file("chain");
    DISCHARGE_FREQUENCY = 1;
    molGraph chain = carbonChain(9);
    std::vector<std::string> unused;
    {
        std::ofstream out(dir.file("result"));
        testing::internal::CaptureStdout();
        bnbLightPrint(chain, out, unused);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "min AI found so far: 7\nMin AI found: 7\n");
    EXPECT_EQ(readFile(dir.file("result")), "7\n");
}

TEST(BnbLightPrint, AnInterruptBeforeTheFirstPopWritesNoIndex) {
    settingsGuard settings;
    restoreOnExit flag(interruptFlag);
    resetSearchState();
    scratchFolder dir;
    moleculeName = dir.file("chain");
    molGraph chain = carbonChain(7);
    std::vector<std::string> unused;
    // Set after the reset, as a signal received before the search would.
    interruptFlag = true;
    {
        std::ofstream out(dir.file("result"));
        testing::internal::CaptureStdout();
        bnbLightPrint(chain, out, unused);
        testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(readFile(dir.file("result")), "2147483647\n");
}

TEST(BnbLightPrint, TwoRunsInOneProcessAgree) {
    molGraph molecule = graphFromEdges("C C C C C C C C", {{0, 1}, {1, 2}, {2, 3}, {4, 5}, {5, 6}, {6, 7}});
    const pathwayRun first = runBnbLightPrint(molecule);
    const pathwayRun second = runBnbLightPrint(molecule);
    EXPECT_EQ(first.index, 3);
    EXPECT_EQ(second.index, first.index);
    EXPECT_EQ(second.pathway, first.pathway);
    EXPECT_EQ(second.console, first.console);
}

// The root of `molecule` with pathway tables and a root record of
// `savings` in pathAssemblyMap.
lightAssemblyState recordedRoot(molGraph molecule, int savings) {
    resetSearchState();
    lightAssemblyState root = unreachedtest::preparedRoot(molecule, true);
    auto* record = new assemblyPath;
    record->key = root.hashfPrint();
    record->savings = savings;
    pathAssemblyMap.insert(apWrapper{record});
    root.path = record;
    return root;
}

// Two copies of one state share a record. The upper copy is expanded and
// marks the record popped; the lower one, popped last, finds the mark and is
// dropped, so the record stays marked and nothing is searched twice.
TEST(BnbLightLoopPrint, AnOlderCopyOfAPoppedRecordIsDropped) {
    settingsGuard settings;
    lightAssemblyState root = recordedRoot(carbonChain(7), 1);
    assemblyPath* record = root.path;
    std::stack<lightAssemblyState> stack;
    stack.push(root);
    stack.push(root);
    testing::internal::CaptureStdout();
    const int best = bnbLightLoopPrint(false, stack);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(record->savings, -1);
    EXPECT_TRUE(stack.empty());
    // The record's one saved bond counts: the chain's index 3 less one.
    EXPECT_EQ(best, 2);
    clearPathMap();
}

// A better route to a state that still waits pushes a second copy, and the
// record takes the new route.
TEST(TopologicalAssemblyPrint, AWaitingStateReachedWithMoreSavingsIsPushedAgain) {
    settingsGuard settings;
    lightAssemblyState root = recordedRoot(carbonChain(9), 0);
    const assemblyPath* rootRecord = root.path;
    std::stack<lightAssemblyState> stack;
    ASSERT_TRUE(topologicalAssemblyPrint(root, stack, false, true, NO_INDEX_YET));
    ASSERT_FALSE(stack.empty());
    // Lower every waiting record, then expand the root again: each child is
    // now a better route into a state that waits.
    const size_t waiting = stack.size();
    for (const apWrapper& entry : pathAssemblyMap)
        if (entry.path != rootRecord) entry.path->savings = 0;
    ASSERT_TRUE(topologicalAssemblyPrint(root, stack, false, true, NO_INDEX_YET));
    EXPECT_EQ(stack.size(), 2 * waiting);
    for (const apWrapper& entry : pathAssemblyMap) {
        if (entry.path == rootRecord) continue;
        EXPECT_GT(entry.path->savings, 0);
    }
    clearPathMap();
}

// The pairs of both first enumerations as sets of mask pairs.
std::set<std::pair<std::string, std::string>> pairMasks(const std::vector<lightPairMatching>& pairs) {
    std::set<std::pair<std::string, std::string>> masks;
    for (const lightPairMatching& p : pairs) masks.insert({p.left.to_string(), p.right.to_string()});
    return masks;
}

TEST(InitialEnum, BothTablesGiveTheSameMasks) {
    for (const unreachedtest::handWorkedCase& c : unreachedtest::handWorkedMolecules()) {
        lightAssemblyState plainRoot = unreachedtest::preparedRoot(c.graph, true), printRoot = plainRoot;
        std::vector<lightPairMatching> plain, print;
        const bool grewPlain = initialEnum(plainRoot, plain);
        const std::vector<dagLevel> plainDag = dag;
        const bool grewPrint = initialEnumPrint(printRoot, print);
        EXPECT_EQ(grewPlain, grewPrint) << c.name;
        EXPECT_EQ(pairMasks(plain), pairMasks(print)) << c.name;
        EXPECT_EQ(plain.size(), print.size()) << c.name;
        ASSERT_EQ(plainDag.size(), dag.size()) << c.name;
        for (size_t k = 0; k < dag.size(); ++k) EXPECT_EQ(plainDag[k].size(), dag[k].size()) << c.name;
    }
}

// A chain of eight bonds: pairs come smallest first, and a later state read
// from the DAG stops at the id of its fragment 0.
TEST(InitialEnumPrint, PairsSmallestFirstAndLaterStatesBoundedByFragmentZero) {
    lightAssemblyState root = unreachedtest::preparedRoot(carbonChain(9), true);
    std::vector<lightPairMatching> pairs;
    EXPECT_TRUE(initialEnumPrint(root, pairs));
    ASSERT_FALSE(pairs.empty());
    for (size_t i = 1; i < pairs.size(); ++i) EXPECT_LE(pairs[i - 1].size, pairs[i].size);
    EXPECT_EQ(pairs.front().size, 2);
    EXPECT_EQ(pairs.back().size, 4);

    // The child of a two-bond pair may only take two-bond duplicates.
    lightAssemblyState child;
    lightFragmentPrint(root, pairs.front(), child, false);
    std::vector<lightPairMatching> later;
    topologicalEnumPrint(child, later);
    ASSERT_FALSE(later.empty());
    for (const lightPairMatching& p : later) EXPECT_EQ(p.size, 2);
}

}  // namespace
