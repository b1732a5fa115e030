// The limits every search of both programs runs under: the processor-time
// budget and the number of distinct subgraphs an enumeration may hold, and
// the index a search reports before it has seen any state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "calculator/shared/interrupt_signal.h"

// Largest int: the best index before any state has been seen, and what a run
// that stops before its first state reports.
constexpr int NO_INDEX_YET = 2147483647;

// Whether more than `budget` processor ticks have passed since `since`. The
// two are compared unsigned, so a negative budget (the default -1) never
// stops a run; then the clock, costly at every search step, is not read.
inline bool processorTimeExceeded(std::clock_t since, long budget) {
    if (budget < 0) return false;
    return static_cast<uint64_t>(std::clock() - since) > static_cast<uint64_t>(budget);
}

// How a time check at every safe point of a search stays cheap. Reading the
// processor clock is a system call of about a microsecond, longer than many a
// loop turn; a coarse wall clock is read in a few nanoseconds. So a watched
// check looks at the wall clock at one safe point in
// SAFE_POINTS_PER_WALL_CLOCK_LOOK and reads the processor clock only once
// PROCESSOR_CLOCK_READ_NS of wall time have passed since its last reading, or
// sooner when less of the budget is left: a single-threaded process spends
// no more processor time than wall time, so the budget is never passed by
// more than that stretch and a few loop turns.
constexpr uint32_t SAFE_POINTS_PER_WALL_CLOCK_LOOK = 32;
constexpr int64_t PROCESSOR_CLOCK_READ_NS = 10000000;

// The schedule of a watched check, for the start and budget it was made for.
struct processorTimeWatch {
    uint32_t safePoints = 0;  // safe points since the schedule was made
    int64_t nextReadNs = 0;   // coarse wall time of the next reading of the processor clock
    std::clock_t since = 0;
    long budget = -1;
};

// processorTimeExceeded at a safe point, on the schedule of `watch`. The first
// check of a new start or budget reads the processor clock, so a budget of 0
// stops a search at its first step. A negative budget reads no clock.
bool processorTimeExceededWatched(processorTimeWatch& watch, std::clock_t since, long budget);

// The check of a safe point, for a program's own flag, watch, start and
// budget: answers a recorded interrupt signal (which ends the process), then
// sets `stopped` once the budget is spent (processorTimeExceededWatched);
// tells whether `stopped` is set.
inline bool stoppedAtSafePoint(bool& stopped, processorTimeWatch& watch, std::clock_t since, long budget) {
    pollInterrupt();
    if (!stopped && processorTimeExceededWatched(watch, since, budget)) stopped = true;
    return stopped;
}

// Whether `held` distinct subgraphs pass a limit of `limit`. A negative limit
// never fires; callers do the limit arithmetic in 64 bits so it cannot
// overflow.
inline bool enumerationLimitExceeded(size_t held, long long limit) {
    return limit >= 0 && static_cast<unsigned long long>(held) > static_cast<unsigned long long>(limit);
}
