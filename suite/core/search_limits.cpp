// Safe-point checks of the graph searches.
#include "suite/core/search_limits.h"

#include <cstdint>
#include <ctime>

#include "suite/core/globals.h"
#include "suite/core/interrupt.h"

bool timeLimitReached() {
    pollInterrupt();
    // A negative limit, read unsigned, lies beyond any elapsed time (which is
    // never negative and never near 2^63 ticks), so the processor clock, a
    // system call on every occurrence and step, is not read at all.
    if (runTimeMax < 0) return interruptFlag;
    const uint64_t elapsed = static_cast<uint64_t>(std::clock() - startTime);
    if (elapsed > static_cast<uint64_t>(runTimeMax)) interruptFlag = true;
    return interruptFlag;
}
