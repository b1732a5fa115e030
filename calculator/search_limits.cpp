// Safe-point checks of the calculator's searches.
#include "calculator/search_limits.h"

#include "calculator/globals.h"
#include "calculator/interrupt.h"
#include "calculator/shared/run_limits.h"

bool timeLimitReached() { return stoppedAtSafePoint(interruptFlag, runTimeWatch, startTime, runTimeMax); }
