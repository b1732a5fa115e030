// The interrupt signal: the handler only records it; the safe-point check
// prints the best index, writes the pathway of the mode and exits with the
// signal number.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>

#include "suite/core/interrupt.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// The handler is in place before main runs (this test program's main never
// installs it), so a signal in the first moments of a run is recorded too.
TEST(SuiteInterrupt, HandlerIsInstalledBeforeMain) {
    struct sigaction current {};
    ASSERT_EQ(sigaction(SIGINT, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, &signalHandler);
}

TEST(SuiteInterrupt, HandlerOnlyRecordsTheSignal) {
    interruptSignal = 0;
    signalHandler(SIGINT);
    EXPECT_EQ(interruptSignal, SIGINT);
    interruptSignal = 0;
    pollInterrupt();  // nothing recorded: returns
    SUCCEED();
}

TEST(SuiteInterrupt, GraphModeWritesThePathwayAndExitsWithTheSignal) {
    settingsGuard restore;
    scratchFolder dir;
    const std::string path = dir.file("interruptPathway");
    molGraph g = graphFromEdges("C C C", {{0, 1}, {1, 2}});
    originalMolecule = g;
    originalEdgeList = g.writeEdgeList();
    useAsSearchGraph(g);  // also empties the pathway tables and records
    runStrings = false;
    moleculeName = path;
    minAIfound = 5;
    interruptSignal = SIGINT;
    EXPECT_EXIT(pollInterrupt(), ::testing::ExitedWithCode(SIGINT), "");
    interruptSignal = 0;
    const std::string written = readFile(path);
    EXPECT_NE(written.find("\"file_graph\""), std::string::npos);
    EXPECT_NE(written.find("\"removed_edges\""), std::string::npos);
}

// The console line goes to standard output; the dying child sends it to
// standard error, where the death test can read it.
TEST(SuiteInterrupt, PrintsTheLowestIndexFound) {
    settingsGuard restore;
    struct lineCase {
        int best;
        const char* line;
    };
    const lineCase cases[] = {{-1, "Interrupt signal received\\. Lowest AI found: -1\n"},
                              {12, "Interrupt signal received\\. Lowest AI found: 12\n"}};
    for (const lineCase& c : cases) {
        runStrings = true;
        minAIfound = c.best;
        interruptSignal = SIGINT;
        EXPECT_EXIT(
            {
                dup2(2, 1);
                pollInterrupt();
            },
            ::testing::ExitedWithCode(SIGINT), c.line);
        interruptSignal = 0;
    }
}

}  // namespace
