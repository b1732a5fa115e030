// The end of an answered interrupt: the console and the C streams are
// flushed, the process ends with the given status, and an ofstream that was
// still open (the interrupted run's result file) keeps only what had been
// flushed to it, as the normal exit of a process leaves a local stream.
// The sliced growth of a vector: a poll before every slice, each slice no
// longer than asked, the list whole at every poll, and the same list in the
// end as the one call it stands for; under a budget spent before it or
// between two slices, a list left whole and a growth that tells it stopped;
// and the release of a search's tables, whose rest a budget spent meanwhile
// leaves to the process's end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calculator/shared/run/fatal.h"
#include "calculator/shared/run/interrupt_signal.h"
#include "calculator/shared/run/sliced_growth.h"
#include "tests/common/budget_between_slices.h"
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

struct slicedResizeCase {
    const char* what;
    size_t start;     // elements before the growth
    size_t reserved;  // capacity asked for before the growth
    size_t size;      // the size asked for
    size_t slice;
    std::vector<size_t> sizesAtPolls;  // the list's size at each poll
};

const slicedResizeCase SLICED_RESIZE_CASES[] = {
    {"from empty, slices that divide the size", 0, 0, 12, 4, {0, 4, 8}},
    {"from empty, a short last slice", 0, 0, 10, 4, {0, 4, 8}},
    {"from empty, one slice", 0, 0, 3, 4, {0}},
    {"within the capacity it has", 3, 16, 12, 4, {3, 7, 11}},
    {"past its capacity: copied in slices first", 5, 5, 11, 2, {5, 5, 5, 5, 7, 9}},
    {"to its own size: nothing to do", 6, 6, 6, 4, {}},
    {"to a smaller size: nothing to do", 6, 6, 2, 4, {}},
};

class SlicedResize : public ::testing::TestWithParam<slicedResizeCase> {};

TEST_P(SlicedResize, PollsBeforeEverySliceAndEndsAsResize) {
    const slicedResizeCase& c = GetParam();
    SCOPED_TRACE(c.what);
    std::vector<std::string> list;
    list.reserve(c.reserved);
    for (size_t i = 0; i < c.start; ++i) list.push_back("element " + std::to_string(i));
    const std::vector<std::string> before = list;
    std::vector<std::string> expected = list;
    if (c.size > expected.size()) expected.resize(c.size);

    std::vector<size_t> sizes;
    const bool grown = resizeInSlices(list, c.size, c.slice, [&] {
        sizes.push_back(list.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), list.begin())) << "poll " << sizes.size();
        EXPECT_TRUE(std::all_of(list.begin() + before.size(), list.end(), [](const std::string& e) { return e.empty(); }));
        return false;
    });
    EXPECT_TRUE(grown);
    EXPECT_EQ(sizes, c.sizesAtPolls);
    EXPECT_EQ(list, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SlicedResize, ::testing::ValuesIn(SLICED_RESIZE_CASES),
                         [](const ::testing::TestParamInfo<slicedResizeCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// The growth the programs call: slices of GROWTH_ELEMENTS_PER_POLL, and no
// signal recorded, so each poll goes on.
TEST(ResizeBetweenChecks, GrowsAsResizeDoesPastManySlices) {
    const size_t size = 3 * GROWTH_ELEMENTS_PER_POLL + 5;
    std::vector<std::vector<int>> list(2, std::vector<int>{1, 2});
    std::vector<std::vector<int>> expected = list;
    expected.resize(size);
    EXPECT_TRUE(resizeBetweenChecks(list, size));
    EXPECT_EQ(list, expected);
}

const budgetedWorkCase BUDGETED_GROWTHS[] = {
    {"a budget spent before the growth", true, 0, false},
    {"a budget spent between two slices", true, 1, false},
    {"a budget left", true, 1000000, true},
    {"no budget", false, 0, true},
};

// Room made for one more element of a full list of three slices: a stopped
// copy leaves the list in its storage, as it was, with no room (false); the
// search's own stop is set, so its next safe point stops it.
TEST(MakeRoomBetweenChecks, ABudgetSpentLeavesTheListAsItWasAndStopsTheSearch) {
    for (const budgetedWorkCase& c : BUDGETED_GROWTHS) {
        SCOPED_TRACE(c.what);
        const size_t size = 3 * GROWTH_ELEMENTS_PER_POLL;
        std::vector<int> list;
        list.reserve(size);
        for (size_t i = 0; i < size; ++i) list.push_back(static_cast<int>(i));
        ASSERT_EQ(list.capacity(), size);
        const std::vector<int> before = list;
        const int* const storage = list.data();
        const std::unique_ptr<budgetSpentAfterChecks> budget = budgetOf(c);
        EXPECT_EQ(makeRoomBetweenChecks(list), c.toItsEnd);
        EXPECT_EQ(list, before);
        EXPECT_EQ(list.capacity(), c.toItsEnd ? 2 * size : size);
        EXPECT_EQ(list.data() == storage, !c.toItsEnd);
        if (!budget) continue;
        EXPECT_EQ(budget->stopped(), !c.toItsEnd);
        EXPECT_EQ(budget->stopsAtNextSafePoint(), !c.toItsEnd);
        EXPECT_EQ(budget->checks(), c.toItsEnd ? 3 : c.checksWithBudgetLeft + 1);
    }
}

// A resize of an empty list with room for it, over four slices: stopped,
// the list is whole and as long as the slices made before the stop, each
// element value-initialised.
TEST(ResizeBetweenChecks, ABudgetSpentLeavesTheListShortAndWhole) {
    for (const budgetedWorkCase& c : BUDGETED_GROWTHS) {
        SCOPED_TRACE(c.what);
        const size_t size = 3 * GROWTH_ELEMENTS_PER_POLL + 5;
        std::vector<std::vector<int>> list;
        list.reserve(size);
        const std::unique_ptr<budgetSpentAfterChecks> budget = budgetOf(c);
        EXPECT_EQ(resizeBetweenChecks(list, size), c.toItsEnd);
        EXPECT_EQ(list.size(), c.toItsEnd ? size : c.checksWithBudgetLeft * GROWTH_ELEMENTS_PER_POLL);
        EXPECT_TRUE(std::all_of(list.begin(), list.end(), [](const std::vector<int>& e) { return e.empty(); }));
        if (!budget) continue;
        EXPECT_EQ(budget->stopsAtNextSafePoint(), !c.toItsEnd);
    }
}

// An element that counts the times one is destroyed.
struct countedRelease {
    static size_t destroyed;
    ~countedRelease() { ++destroyed; }
};
size_t countedRelease::destroyed = 0;

// The tables of a search released at the end of their scope, a budget spent
// between two slices: the rest is left to the process's end, not given back
// past the budget, as when the budget was spent before; without a budget,
// or with one left, every node is given back. The sanitizer build gives
// them all back whatever the budget, for its leak check.
TEST(ReleasedAtScopeEnd, ABudgetSpentWhileTablesAreGivenBackLeavesTheRestToTheProcessEnd) {
    for (const budgetedWorkCase& c : BUDGETED_GROWTHS) {
        SCOPED_TRACE(c.what);
        const size_t perTable = 2 * GROWTH_ELEMENTS_PER_POLL;
        const std::unique_ptr<budgetSpentAfterChecks> budget = budgetOf(c);
        const bool unstopped = false;
        countedRelease::destroyed = 0;
        {
            std::vector<std::map<int, countedRelease>> tables(3);
            for (auto& table : tables)
                for (size_t k = 0; k < perTable; ++k) table[static_cast<int>(k)];
            const releasedAtScopeEnd<std::vector<std::map<int, countedRelease>>> release{
                tables, budget ? &budget->stopped() : &unstopped};
        }
        const bool stopped = !c.toItsEnd;
        const size_t given = c.checksWithBudgetLeft * GROWTH_ELEMENTS_PER_POLL;
        EXPECT_EQ(countedRelease::destroyed, stopped && LEAVE_TABLES_TO_PROCESS_END ? given : 3 * perTable);
        if (!budget) continue;
        EXPECT_EQ(budget->stopped(), stopped && LEAVE_TABLES_TO_PROCESS_END);
    }
}

}  // namespace
