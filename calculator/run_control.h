// The two limits of a run: processor time since startTime, and the number
// of distinct subgraphs the first enumeration may hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "calculator/globals.h"

// Elapsed ticks and the budget are compared unsigned, so a negative budget
// (the default -1) never stops a run; then the clock, costly at every
// search step, is not read at all.
inline bool timeLimitExceeded() {
    if (runTimeMax < 0) return false;
    return static_cast<uint64_t>(clock() - startTime) > static_cast<uint64_t>(runTimeMax);
}

// A negative limit never fires; the limit arithmetic is done in 64 bits by
// the callers so it cannot overflow.
inline bool enumerationLimitExceeded(size_t held, long long limit) {
    return limit >= 0 && static_cast<unsigned long long>(held) > static_cast<unsigned long long>(limit);
}
