// The limits every search of both programs runs under: the processor-time
// budget and the number of distinct subgraphs an enumeration may hold, and
// the index a search reports before it has seen any state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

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

// Whether `held` distinct subgraphs pass a limit of `limit`. A negative limit
// never fires; callers do the limit arithmetic in 64 bits so it cannot
// overflow.
inline bool enumerationLimitExceeded(size_t held, long long limit) {
    return limit >= 0 && static_cast<unsigned long long>(held) > static_cast<unsigned long long>(limit);
}
