// The check the calculator's searches make at their safe points: a recorded
// interrupt signal and the processor-time budget. Each search step, each
// occurrence and class of the enumerations, each member a class pairs, each
// pair a level takes and each entry of the DAG conversion calls
// timeLimitReached(), so a spent budget stops a search within a few dozen
// safe points wherever it is (run_limits.h), and an interrupt is answered
// there.
#pragma once

#include "calculator/globals.h"
#include "calculator/shared/run/poll_gaps.h"
#include "calculator/shared/run/run_limits.h"

// Acts on a recorded interrupt signal (which ends the process), then sets
// interruptFlag once the processor time since startTime exceeds runTimeMax
// (a negative limit never stops; the clock is read on the schedule of
// processorTimeExceededWatched); tells whether the flag is set. Inline, so
// that a run without a budget makes no call at a safe point.
inline bool timeLimitReached(pollPlace place = {}) {
    return stoppedAtSafePoint(interruptFlag, runTimeWatch, startTime, runTimeMax, place);
}
