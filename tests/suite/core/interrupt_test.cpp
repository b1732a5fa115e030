// The interrupt signal: the handler only records it; the safe-point check
// prints the best index, writes the pathway of the mode and exits with the
// signal number.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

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

// Each improvement line reaches a console written to a file as it is
// found: the file shows the line while the run is still going, with the
// improvements after it still to come, long before a buffer of the console
// would fill. Without the flush the lines wait in the buffer until the end.
TEST(SuiteProgressLine, IsInTheConsoleFileWhileTheRunGoesOn) {
    for (const char* algorithm : {"-algoType=0", "-algoType=3"}) {
        scratchFolder dir;
        dir.copyIn(testData("lipids/ethanolamine_4_5.mol"), "lipid.mol");
        const std::string console = dir.file("console.txt");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || chdir(dir.path.c_str()) != 0 || dup2(out, 1) < 0) _exit(127);
            execl(VELTRIX_SUITE_BINARY, VELTRIX_SUITE_BINARY, "lipid", "-runStrings=0", algorithm,
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // The line of index 25 comes within a few processor seconds; the
        // limit only ends a run whose lines never show.
        bool shown = false, ended = false;
        int raw = 0;
        while (!(ended = waitpid(child, &raw, WNOHANG) == child) && processorSecondsOf(child) < 120) {
            if (readFile(console).find("min AI found so far: 25\n") != std::string::npos) {
                shown = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            kill(child, SIGINT);
            waitpid(child, &raw, 0);
        }
        EXPECT_TRUE(shown) << algorithm << ": " << readFile(console).substr(0, 300);
    }
}

}  // namespace
