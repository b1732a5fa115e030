// The watched time check of the safe points (run_limits.h).
#include "calculator/shared/run/run_limits.h"

#include <chrono>
#include <ctime>

bool (*searchCheckBetweenSlices)(pollPlace) = nullptr;

int64_t systemClocks::coarseWallNs() const {
    // The coarse form, where the system has one, is read without a system
    // call.
#ifdef CLOCK_MONOTONIC_COARSE
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0)
        return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
#endif
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool processorBudgetSpent(processorTimeWatch& watch, std::clock_t since, long budget) {
    return budgetSpentOnSchedule(watch, since, budget, systemClocks());
}
