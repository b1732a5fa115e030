// The end of an answered interrupt: the console and the C streams are
// flushed, the process ends with the given status, and an ofstream that was
// still open (the interrupted run's result file) keeps only what had been
// flushed to it, as the normal exit of a process leaves a local stream.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "calculator/shared/fatal.h"
#include "calculator/shared/interrupt_signal.h"
#include "tests/common/test_helpers.h"

using namespace testhelpers;

namespace {

// The console line goes to standard output; the dying child sends it to
// standard error, where the death test can read it.
TEST(EndProcess, FlushesTheConsoleAndEndsWithTheStatus) {
    for (int status : {2, 15}) {
        EXPECT_EXIT(
            {
                dup2(2, 1);
                std::cout << "Interrupt signal received. Lowest AI found: 7\n";
                endProcess(status);
            },
            ::testing::ExitedWithCode(status), "Interrupt signal received\\. Lowest AI found: 7\n");
    }
}

TEST(EndProcess, LeavesAnOpenResultStreamAsFlushedAndFlushesCStreams) {
    scratchFolder dir;
    const std::string result = dir.file("resultOut"), flushed = dir.file("flushedOut"), c = dir.file("cOut");
    EXPECT_EXIT(
        {
            std::ofstream open(result);
            open << "name has assembly index: ";
            std::ofstream earlier(flushed);
            earlier << "first has assembly index: 3\n" << std::flush;
            earlier << "second has assembly index: ";
            std::FILE* file = std::fopen(c.c_str(), "w");
            if (file) std::fputs("buffered\n", file);
            endProcess(2);
        },
        ::testing::ExitedWithCode(2), "");
    EXPECT_TRUE(fileExists(result));
    EXPECT_EQ(readFile(result), "");
    EXPECT_EQ(readFile(flushed), "first has assembly index: 3\n");
    EXPECT_EQ(readFile(c), "buffered\n");
}

// A refusal can come after a long search (a result file that cannot be
// written): it leaves the tables to the process's end, as the normal end
// does, so no handler of exit() runs (the destructors of the program-wide
// tables are among them). Not in the sanitizer build, whose programs end
// through exit() for the leak check.
void sayTablesFreed() { std::cerr << "tables freed one by one\n"; }

TEST(EndProcess, ARefusalLeavesTheTablesToTheProcessEnd) {
    if (!LEAVE_TABLES_TO_PROCESS_END) GTEST_SKIP() << "the sanitizer build ends through exit()";
    EXPECT_EXIT(
        {
            std::atexit(sayTablesFreed);
            refuse("NAMEOut: the result file cannot be written");
        },
        ::testing::ExitedWithCode(REFUSAL_STATUS), "the result file cannot be written\n$");
}

}  // namespace
