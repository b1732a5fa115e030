// Safe-point checks of the graph searches.
#include "suite/core/search_limits.h"

#include <cstdint>
#include <ctime>

#include "suite/core/globals.h"
#include "suite/core/interrupt.h"

bool timeLimitReached() {
    pollInterrupt();
    const uint64_t elapsed = static_cast<uint64_t>(std::clock() - startTime);
    if (elapsed > static_cast<uint64_t>(runTimeMax)) interruptFlag = true;
    return interruptFlag;
}
