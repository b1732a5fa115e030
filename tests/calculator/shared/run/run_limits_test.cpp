// The watched time check of the searches' safe points: when it reads the
// clocks, and how soon it finds a spent budget; and which check sliced work
// makes between its slices.
#include <gtest/gtest.h>

#include <ctime>

#include "calculator/shared/run/run_limits.h"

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

// A clock of the test's own: wall and processor time move by the stretch
// between two safe points (the processor's by its share of the wall's), the
// coarse clock lags the wall by up to its tick, and every reading is
// counted.
struct steppedClocks {
    int64_t wallNs = 0;
    int64_t processorNs = 0;
    int64_t coarseTickNs = 0;
    mutable long processorReads = 0;
    mutable long wallLooks = 0;
    std::clock_t processor() const {
        ++processorReads;
        return static_cast<std::clock_t>(processorNs / NS_PER_PROCESSOR_TICK);
    }
    int64_t coarseWallNs() const {
        ++wallLooks;
        return coarseTickNs ? wallNs / coarseTickNs * coarseTickNs : wallNs;
    }
};

struct scheduleCase {
    const char* what;
    int64_t stretchNs;       // wall time between two safe points
    int64_t sharePermille;   // the process's share of the processor
    int64_t coarseTickNs;    // 0: a coarse clock that does not lag
};
const scheduleCase SCHEDULES[] = {
    {"short stretches, the processor to itself", 10000, 1000, 0},
    {"short stretches, half the processor", 10000, 500, 0},
    {"short stretches, a coarse clock of 4 ms", 10000, 1000, 4000000},
    {"a quarter of the processor and a coarse clock of 4 ms", 3000, 250, 4000000},
    {"stretches of a millisecond", 1000000, 1000, 0},
    {"stretches longer than a reading's interval", 30000000, 1000, 0},
};
constexpr long SCHEDULE_BUDGET = CLOCKS_PER_SEC / 5;
constexpr long MOST_SAFE_POINTS = 100000000;

// A budget spent while the checks go on is found after it is spent, within
// SAFE_POINTS_PER_WALL_CLOCK_LOOK stretches and the coarse clock's tick of
// wall time past it; the processor clock is read about once per
// PROCESSOR_CLOCK_READ_NS of wall time, and the wall clock at one safe
// point in SAFE_POINTS_PER_WALL_CLOCK_LOOK, with one more look per reading.
TEST(ProcessorTimeWatched, FindsASpentBudgetWithinItsBoundAndReadsTheClocksOnSchedule) {
    for (const scheduleCase& c : SCHEDULES) {
        SCOPED_TRACE(c.what);
        steppedClocks clocks;
        clocks.processorNs = 1000000;
        clocks.coarseTickNs = c.coarseTickNs;
        processorTimeWatch watch;
        const std::clock_t since = clocks.processor();
        clocks.processorReads = 0;
        long safePoints = 1;
        while (!budgetSpentOnSchedule(watch, since, SCHEDULE_BUDGET, clocks)) {
            clocks.wallNs += c.stretchNs;
            clocks.processorNs += c.stretchNs * c.sharePermille / 1000;
            ASSERT_LT(++safePoints, MOST_SAFE_POINTS) << "the spent budget was never found";
        }
        const int64_t budgetNs = SCHEDULE_BUDGET * NS_PER_PROCESSOR_TICK;
        const int64_t usedNs = (static_cast<std::clock_t>(clocks.processorNs / NS_PER_PROCESSOR_TICK) - since) * NS_PER_PROCESSOR_TICK;
        EXPECT_GT(usedNs, budgetNs);
        const int64_t boundNs =
            (SAFE_POINTS_PER_WALL_CLOCK_LOOK * c.stretchNs + c.coarseTickNs) * c.sharePermille / 1000 + NS_PER_PROCESSOR_TICK;
        EXPECT_LE(usedNs - budgetNs, boundNs) << safePoints << " safe points";
        // In the budget's last PROCESSOR_CLOCK_READ_NS each reading is due
        // when the budget could be spent, which takes a few more.
        const long readings = clocks.processorReads;
        EXPECT_LE(readings, 2 * clocks.wallNs / PROCESSOR_CLOCK_READ_NS + 32) << safePoints << " safe points";
        EXPECT_LE(clocks.wallLooks, safePoints / static_cast<long>(SAFE_POINTS_PER_WALL_CLOCK_LOOK) + readings + 1);
    }
}

// A check of sliced work that counts its calls and says stop.
int slicedChecks = 0;
bool countedStop(pollPlace) {
    ++slicedChecks;
    return true;
}
bool otherStop(pollPlace) { return true; }

// Only a search with a budget has its check made between slices: without
// one (-1), sliced work only polls, and the check is never called (nor a
// clock read). A search inside another gives the outer one's check back
// when it ends.
TEST(BudgetBetweenSlices, OnlyASearchWithABudgetHasItsCheckMadeBetweenSlices) {
    slicedChecks = 0;
    ASSERT_EQ(searchCheckBetweenSlices, nullptr);
    {
        const budgetBetweenSlices untimed(countedStop, -1);
        EXPECT_EQ(searchCheckBetweenSlices, nullptr);
        EXPECT_FALSE(stoppedBetweenSlices());
    }
    EXPECT_EQ(slicedChecks, 0);
    {
        const budgetBetweenSlices timed(countedStop, 0);
        EXPECT_TRUE(stoppedBetweenSlices());
        EXPECT_FALSE(onlyPollBetweenSlices());
        {
            const budgetBetweenSlices inner(otherStop, 5);
            EXPECT_EQ(searchCheckBetweenSlices, &otherStop);
        }
        EXPECT_EQ(searchCheckBetweenSlices, &countedStop);
    }
    EXPECT_EQ(slicedChecks, 1);
    EXPECT_EQ(searchCheckBetweenSlices, nullptr);
}

}  // namespace
