// The watched time check of the safe points (run_limits.h).
#include "calculator/shared/run_limits.h"

#include <chrono>
#include <ctime>

namespace {

// Nanoseconds of a monotonic wall clock, from its coarse form where the
// system has one: that one is read without a system call.
int64_t coarseWallNs() {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0)
        return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
#endif
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int64_t NS_PER_TICK = 1000000000 / CLOCKS_PER_SEC;

}  // namespace

bool processorTimeExceededWatched(processorTimeWatch& watch, std::clock_t since, long budget) {
    if (budget < 0) return false;
    if (since == watch.since && budget == watch.budget) {
        if (watch.safePoints++ % SAFE_POINTS_PER_WALL_CLOCK_LOOK != 0) return false;
        if (coarseWallNs() < watch.nextReadNs) return false;
    } else {
        watch.since = since;
        watch.budget = budget;
        watch.safePoints = 1;
    }
    const std::clock_t used = std::clock() - since;
    if (static_cast<uint64_t>(used) > static_cast<uint64_t>(budget)) {
        // Whoever clears the stop and checks again gets a fresh reading.
        watch = processorTimeWatch();
        return true;
    }
    const uint64_t leftTicks = static_cast<uint64_t>(budget) - static_cast<uint64_t>(used);
    const uint64_t readTicks = static_cast<uint64_t>(PROCESSOR_CLOCK_READ_NS / NS_PER_TICK);
    watch.nextReadNs =
        coarseWallNs() + (leftTicks < readTicks ? static_cast<int64_t>(leftTicks) * NS_PER_TICK : PROCESSOR_CLOCK_READ_NS);
    return false;
}
