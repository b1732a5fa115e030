// Safe-point checks of the graph searches.
#include "suite/core/search_limits.h"

#include "calculator/shared/run_limits.h"
#include "suite/core/globals.h"
#include "suite/core/interrupt.h"

bool timeLimitReached() { return stoppedAtSafePoint(interruptFlag, runTimeWatch, startTime, runTimeMax); }
