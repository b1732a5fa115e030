// The limits every search of both programs runs under: the processor-time
// budget and the number of distinct subgraphs an enumeration may hold, and
// the index a search reports before it has seen any state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "calculator/shared/run/interrupt_signal.h"
#include "calculator/shared/run/poll_gaps.h"

// Largest int: the best index before any state has been seen, and what a run
// that stops before its first state reports.
constexpr int NO_INDEX_YET = 2147483647;

// How a time check at every safe point of a search stays cheap. Reading the
// processor clock is a system call of about a microsecond, longer than many a
// loop turn; a coarse wall clock is read in a few nanoseconds. So a watched
// check looks at the wall clock at one safe point in
// SAFE_POINTS_PER_WALL_CLOCK_LOOK and reads the processor clock only once
// PROCESSOR_CLOCK_READ_NS of wall time have passed since its last reading, or
// sooner when less of the budget is left. A single-threaded process spends
// no more processor time than wall time, so no reading is scheduled past the
// moment the budget can first be spent, and the first look at the wall clock
// after that moment reads the processor clock: the budget is passed by at
// most SAFE_POINTS_PER_WALL_CLOCK_LOOK stretches between safe points, plus
// the coarse clock's lag (one tick of the system's timer, a few ms).
constexpr uint32_t SAFE_POINTS_PER_WALL_CLOCK_LOOK = 32;
constexpr int64_t PROCESSOR_CLOCK_READ_NS = 10000000;
constexpr int64_t NS_PER_PROCESSOR_TICK = 1000000000 / CLOCKS_PER_SEC;

// The schedule of a watched check, for the start and budget it was made for.
struct processorTimeWatch {
    uint32_t safePoints = 0;  // safe points since the schedule was made
    int64_t nextReadNs = 0;   // coarse wall time of the next reading of the processor clock
    std::clock_t since = 0;
    long budget = -1;
};

// The clocks of a watched check: std::clock and the coarse monotonic wall
// clock, in nanoseconds (run_limits.cpp).
struct systemClocks {
    std::clock_t processor() const { return std::clock(); }
    int64_t coarseWallNs() const;
};

// Whether more than `budget` processor ticks (`budget` >= 0) have passed
// since `since`, read from `clocks` on the schedule of `watch`. The first
// check of a new start or budget reads the processor clock, so a budget of 0
// stops a search at its first step.
template <typename Clocks>
bool budgetSpentOnSchedule(processorTimeWatch& watch, std::clock_t since, long budget, const Clocks& clocks) {
    if (since == watch.since && budget == watch.budget) {
        if (watch.safePoints++ % SAFE_POINTS_PER_WALL_CLOCK_LOOK != 0) return false;
        if (clocks.coarseWallNs() < watch.nextReadNs) return false;
    } else {
        watch.since = since;
        watch.budget = budget;
        watch.safePoints = 1;
    }
    // Compared unsigned: a clock that went back reads as a spent budget.
    const std::clock_t used = clocks.processor() - since;
    if (static_cast<uint64_t>(used) > static_cast<uint64_t>(budget)) {
        // Whoever clears the stop and checks again gets a fresh reading.
        watch = processorTimeWatch();
        return true;
    }
    const uint64_t leftTicks = static_cast<uint64_t>(budget) - static_cast<uint64_t>(used);
    const uint64_t readTicks = static_cast<uint64_t>(PROCESSOR_CLOCK_READ_NS / NS_PER_PROCESSOR_TICK);
    watch.nextReadNs = clocks.coarseWallNs() + (leftTicks < readTicks ? static_cast<int64_t>(leftTicks) * NS_PER_PROCESSOR_TICK
                                                                       : PROCESSOR_CLOCK_READ_NS);
    return false;
}

// budgetSpentOnSchedule with the system's clocks, out of line: it runs only
// in a run with a budget.
bool processorBudgetSpent(processorTimeWatch& watch, std::clock_t since, long budget);

// The time check of a safe point. A negative budget (the default -1) never
// stops a run and reads no clock; it is told here, inline, so that a run
// without a budget pays one comparison a safe point and no call.
inline bool processorTimeExceededWatched(processorTimeWatch& watch, std::clock_t since, long budget) {
    return budget >= 0 && processorBudgetSpent(watch, since, budget);
}

// The check of a safe point, for a program's own flag, watch, start and
// budget: answers a recorded interrupt signal (which ends the process), then
// sets `stopped` once the budget is spent (processorTimeExceededWatched);
// tells whether `stopped` is set. `place` is the safe point's, handed down
// from the program's own check.
inline bool stoppedAtSafePoint(bool& stopped, processorTimeWatch& watch, std::clock_t since, long budget,
                               pollPlace place = {}) {
    pollInterrupt(place);
    if (!stopped && processorTimeExceededWatched(watch, since, budget)) stopped = true;
    return stopped;
}

// The safe-point check of the search with a budget in progress, which
// sliced work (the growth of a flat table, calculator/shared/mask_set.h; the
// growth and release of lists and tables, sliced_growth.h) makes between its
// slices: a growth of gigabytes takes seconds, and a budget spent inside it
// would otherwise wait for all of it. Null at start and whenever no search
// with a budget runs, so that sliced work then only polls for an interrupt
// and reads no clock. Set, to the program's own check (timeLimitReached), by
// a budgetBetweenSlices for the length of a search.
extern bool (*searchCheckBetweenSlices)(pollPlace);

// Makes `check` the searchCheckBetweenSlices of its own lifetime when
// `budget` is set (>= 0), and puts back what was there after.
class budgetBetweenSlices {
  public:
    budgetBetweenSlices(bool (*check)(pollPlace), long budget) : before_(searchCheckBetweenSlices) {
        if (budget >= 0) searchCheckBetweenSlices = check;
    }
    ~budgetBetweenSlices() { searchCheckBetweenSlices = before_; }
    budgetBetweenSlices(const budgetBetweenSlices&) = delete;
    budgetBetweenSlices& operator=(const budgetBetweenSlices&) = delete;

  private:
    bool (*before_)(pollPlace);
};

// The check between two slices of sliced work: answers a recorded interrupt
// and, in a search with a budget, tells whether the budget is spent, setting
// the search's own stop as its safe points do, so that the search stops at
// its next one. Sliced work that is told to stop ends where it is, its table
// or list whole and usable (the pathway writers may walk it).
inline bool stoppedBetweenSlices(pollPlace place = {}) {
    if (searchCheckBetweenSlices) return searchCheckBetweenSlices(place);
    pollInterrupt(place);
    return false;
}

// The check of sliced work that must go on to its end whatever the budget:
// the poll alone.
inline bool onlyPollBetweenSlices(pollPlace place = {}) {
    pollInterrupt(place);
    return false;
}

// Whether `held` distinct subgraphs pass a limit of `limit`. A negative limit
// never fires; callers do the limit arithmetic in 64 bits so it cannot
// overflow.
inline bool enumerationLimitExceeded(size_t held, long long limit) {
    return limit >= 0 && static_cast<unsigned long long>(held) > static_cast<unsigned long long>(limit);
}
