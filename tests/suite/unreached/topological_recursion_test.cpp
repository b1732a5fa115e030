// The topological recursion, called directly (no option reaches it): its
// entry's files and texts, the step's counting, pruning and interrupt, and
// whole runs on molecules worked by hand and on reference molecules.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

#include "suite/core/recursive_search.h"
#include "suite/unreached/topological_recursion.h"
#include "tests/suite/core/test_support.h"
#include "tests/suite/unreached/reference_sample.h"

using namespace suitetest;

namespace {

int recursiveIndex(molGraph molecule) {
    return unreachedtest::indexWrittenBy(
        [](molGraph& graph, std::ofstream& out) { topologicalApproximationRecursive(graph, out); }, molecule);
}

TEST(Topological, WritesTheTimedResultOrFindsNoFile) {
    resetSearchState();
    scratchFolder dir;
    dir.copyIn(testData("suite/search/chain5.mol"), "x.mol");
    std::string name = dir.file("x");
    testing::internal::CaptureStdout();
    topological(name);
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console.rfind("opening " + name + "\n", 0), 0u) << console;
    EXPECT_EQ(withoutTicks(readFile(name + "Out")), name + " has assembly index: 2\ntime to completion: T\n");
    EXPECT_TRUE(lightKey.empty() && lightMaskHash.empty());

    std::string missing = dir.file("y");
    testing::internal::CaptureStdout();
    topological(missing);
    console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "opening " + missing + "\nNo file found\n");
    EXPECT_TRUE(fileExists(missing + "Out"));
    EXPECT_EQ(readFile(missing + "Out"), "");
}

TEST(TopologicalApproximationRecursive, HandWorkedMolecules) {
    for (const unreachedtest::handWorkedCase& c : unreachedtest::handWorkedMolecules()) {
        EXPECT_EQ(recursiveIndex(c.graph), c.index) << c.name;
        EXPECT_EQ(minAIfound, c.index) << c.name;
    }
}

// Set before the search, the flag stops the root step at once: the largest
// int is written.
TEST(TopologicalApproximationRecursive, AFlagSetBeforeWritesTheLargestInt) {
    const int index = unreachedtest::indexWrittenBy(
        [](molGraph& graph, std::ofstream& out) {
            interruptFlag = true;
            topologicalApproximationRecursive(graph, out);
            interruptFlag = false;
        },
        carbonChain(5));
    EXPECT_EQ(index, INT_MAX);
}

// A pruned step still counts and discharges on its period.
TEST(TopologicalRecursiveAssembly, APrunedStepCountsAndDischarges) {
    settingsGuard settings;
    useAsSearchGraph(carbonChain(5));
    totalBonds = 4;
    DISCHARGE_FREQUENCY = 1;
    lightAssemblyState state = rootState();
    maskSet forbidden;
    int best = 0;
    const int before = recursiveCount;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(topologicalRecursiveAssembly(state, best, forbidden, 4));
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(recursiveCount, before + 1);
    EXPECT_EQ(console, "Discharging hash table...\n");
    EXPECT_EQ(best, 0);
}

// A sample of the reference molecules lies between the exact index and bonds - 1.
TEST(TopologicalApproximationRecursive, ReferenceMoleculesInRange) {
    unreachedtest::expectReferenceSampleInRange(recursiveIndex);
}

}  // namespace
