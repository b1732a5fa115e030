// Graph algorithm 2, the stack branch and bound: the enumeration limit, the
// interrupt, and the target stop of the loop run in process (its indices on
// hand-worked molecules are in graph_entries_test.cpp).
#include <gtest/gtest.h>

#include <sstream>

#include "suite/core/molfile_reader.h"
#include "suite/graph/stack_search.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

std::string graphFixture(const std::string& name) { return testData("suite/graph/" + name); }
std::string searchFixture(const std::string& name) { return testData("suite/search/" + name); }

// The result file with its processor time replaced by T.
std::string resultOf(const scratchFolder& dir, const std::string& name) {
    return withoutTicks(readFile(dir.file(name + "Out")));
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The root is counted as an improvement before its enumeration passes the
// limit; the result file then holds "?".
TEST(StackSearchEntry, EnumerationLimitWritesAQuestionMark) {
    scratchFolder dir;
    dir.copyIn(graphFixture("chain7.mol"), "chain7.mol");
    const runResult r = runSuite(dir, "chain7 -runStrings=0 -algoType=2 -enumMax=0");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(endsWith(withoutTicks(r.out), "\ntime: T min AI found so far: 5\nSubgraph enumeration limit reached\n"))
        << r.out;
    EXPECT_EQ(resultOf(dir, "chain7"), "chain7 has assembly index: ?\ntime to completion: T\n");
}

// A run of minutes stopped after a second of processor time: the interrupt
// line, status 2, an empty result file and a pathway file without steps.
TEST(StackSearchEntry, InterruptWritesAPathwayWithoutSteps) {
    scratchFolder dir;
    dir.copyIn(graphFixture("grid4x5.mol"), "grid4x5.mol");
    int lowest = 0;
    const runResult r = interruptAfter(VELTRIX_SUITE_BINARY, dir, "grid4x5 -runStrings=0 -algoType=2", "1", lowest);
    EXPECT_EQ(r.status, 2) << r.out;
    // Stopped in the root's enumeration or after it: the root's index or better.
    EXPECT_GT(lowest, 0) << r.out;
    EXPECT_LE(lowest, 30);
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(readFile(dir.file("grid4x5Out")), "");
    const std::string pathway = readFile(dir.file("grid4x5Pathway"));
    EXPECT_NE(pathway.find("\"duplicates\":[\n\n]"), std::string::npos) << pathway;
    EXPECT_NE(pathway.find("\"removed_edges\":[]"), std::string::npos) << pathway;
}

// The loop stops as soon as the best index reaches max(minAIrequired, 0): on
// the chain of nine it finds 7, 4 and 3 in turn, so a target of 4 ends it at 4.
TEST(SelfTerminatingLoop, StopsAtTheTarget) {
    settingsGuard restore;
    restoreOnExit target(minAIrequired);
    for (const auto& [required, expected] : std::vector<std::pair<int, int>>{{-1, 3}, {4, 4}, {7, 7}}) {
        resetSearchState();
        minAIrequired = required;
        std::ifstream file(searchFixture("chain9.mol"));
        molGraph chain;
        molfileParser(file, chain, fluff, "chain9.mol");
        std::ostringstream out;
        bnbLight(chain, out);
        EXPECT_EQ(out.str(), std::to_string(expected) + "\n") << "minAIrequired " << required;
    }
}

}  // namespace
