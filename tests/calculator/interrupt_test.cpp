// The answer of an interrupt in veltrix: its pathway writer walks the id
// tables, polling like the search, and those polls, made from inside the
// answer, answer nothing: the process prints the interrupt line once,
// writes its pathway once and ends with the signal's number.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "calculator/branch_and_bound.h"
#include "calculator/shared/run/interrupt_signal.h"
#include "calculator/shared/run/sliced_growth.h"
#include "tests/calculator/test_support.h"

namespace {

// Masks no search of the test's chain makes (its bonds are the low bits),
// filed under a class id no step names: only the walk's length grows.
constexpr int WALKED_ONLY_ID = 1 << 20;
constexpr size_t POLLS_OF_THE_WALK = 3;
// Status of the child when the statement goes past the answer.
constexpr int ANSWER_RETURNED = 99;

TEST(InterruptAnswer, PollsOfTheWritersWalkAnswerNothing) {
    scratchFolder dir;
    const std::string pathway = dir.file("chainPathway");
    EXPECT_EXIT(
        {
            clearPathMap();
            minAssemblyPath = nullptr;
            if (chdir(dir.path.c_str()) != 0) std::_Exit(ANSWER_RETURNED);
            {
                std::ofstream out("chainOut");
                molGraph chain = carbonChain(12);
                testing::internal::CaptureStdout();
                improvedBnB(chain, out);
                testing::internal::GetCapturedStdout();
            }
            moleculeName = "chainPathway";
            // Without the kept road every step's masks come from the walk
            // of the tables, which polls once per GROWTH_ELEMENTS_PER_POLL
            // entries.
            bestRoad = keptRoad<assemblyPath>();
            for (size_t k = 1; k <= POLLS_OF_THE_WALK * GROWTH_ELEMENTS_PER_POLL; ++k)
                bitsetHashTable.emplace(edgeMask(static_cast<unsigned long long>(k) << 16),
                                        std::pair<int, int>(WALKED_ONLY_ID, 0));
            // The console line goes to standard error, where the death test
            // reads it.
            dup2(2, 1);
            interruptSignal = SIGINT;
            pollInterrupt();
            std::_Exit(ANSWER_RETURNED);
        },
        ::testing::ExitedWithCode(SIGINT), "^Interrupt signal received\\. Lowest AI found: [0-9]+\n$");
    const std::string text = readFile(pathway);
    EXPECT_EQ(text.find("\"file_graph\""), 2u) << text.substr(0, 200);
    EXPECT_EQ(text.find("\"file_graph\"", 3), std::string::npos) << "the pathway was written twice";
}

}  // namespace
