// The watched time check of the searches' safe points: when it reads the
// processor clock, and that it finds a spent budget as the plain check does.
#include <gtest/gtest.h>

#include <ctime>

#include "calculator/shared/run_limits.h"

namespace {

// Spends processor time until the clock has moved past `since` by `ticks`.
void spend(std::clock_t since, long ticks) {
    volatile unsigned long sink = 0;
    while (std::clock() - since <= ticks) sink = sink + 1;
}

struct firstCheckCase {
    long budget;
    bool exceeded;
};
// The first check of a start and budget reads the clock at once: a budget of
// 0 is spent at the first step, a negative one never, a large one not yet.
const firstCheckCase FIRST_CHECKS[] = {{0, true}, {-1, false}, {-5, false}, {3600L * CLOCKS_PER_SEC, false}};

TEST(ProcessorTimeWatched, FirstCheckOfABudgetReadsTheClock) {
    for (const firstCheckCase& c : FIRST_CHECKS) {
        processorTimeWatch watch;
        const std::clock_t since = std::clock();
        spend(since, 1);
        EXPECT_EQ(processorTimeExceededWatched(watch, since, c.budget), c.exceeded) << c.budget;
    }
}

TEST(ProcessorTimeWatched, ANewStartOrBudgetIsCheckedAtOnce) {
    processorTimeWatch watch;
    const std::clock_t since = std::clock();
    // Schedules the next reading up to PROCESSOR_CLOCK_READ_NS away.
    EXPECT_FALSE(processorTimeExceededWatched(watch, since, 3600L * CLOCKS_PER_SEC));
    spend(since, 1);
    EXPECT_TRUE(processorTimeExceededWatched(watch, since, 0));
    const std::clock_t later = std::clock();
    EXPECT_FALSE(processorTimeExceededWatched(watch, later, 3600L * CLOCKS_PER_SEC));
    spend(since, 1);
    EXPECT_TRUE(processorTimeExceededWatched(watch, since, 0));
}

// A stop that is cleared (as the tests of the searches clear interruptFlag)
// is found again by the next check.
TEST(ProcessorTimeWatched, ASpentBudgetIsFoundAgainAtTheNextCheck) {
    processorTimeWatch watch;
    const std::clock_t since = std::clock();
    spend(since, 1);
    for (int check = 0; check < 3; ++check) EXPECT_TRUE(processorTimeExceededWatched(watch, since, 0)) << check;
}

// A budget spent while the checks go on is found within the safe points of
// one look at the wall clock once the reading it scheduled is due: a few
// milliseconds of processor time past the budget.
TEST(ProcessorTimeWatched, FindsASpentBudgetSoonAfterIt) {
    processorTimeWatch watch;
    const std::clock_t since = std::clock();
    const long budget = CLOCKS_PER_SEC / 20;
    while (!processorTimeExceededWatched(watch, since, budget)) {
    }
    const long past = static_cast<long>(std::clock() - since) - budget;
    EXPECT_GE(past, 0);
    // Generous: it catches a check that no longer reads the clock.
    EXPECT_LT(past, static_cast<long>(CLOCKS_PER_SEC));
}

}  // namespace
