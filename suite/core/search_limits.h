// The checks every graph search makes at its safe points: the processor-time
// limit and a recorded interrupt signal. The step prologues, the
// enumerations' occurrences and sets, the members a set pairs, the pairs a
// level takes and the entries of the DAG purge and sort call
// timeLimitReached(), so an interrupt is acted on within one occurrence or
// one step, never in the middle of a table update, and a spent budget stops
// a search within a few dozen safe points wherever it is (run_limits.h).
#pragma once

#include "calculator/shared/run/poll_gaps.h"
#include "calculator/shared/run/run_limits.h"
#include "suite/core/globals.h"

// Acts on a recorded interrupt signal (which ends the process), then sets
// interruptFlag once the processor time since startTime exceeds runTimeMax
// (a negative limit never stops; the clock is read on the schedule of
// processorTimeExceededWatched); tells whether the flag is set. Inline, so
// that a run without a budget makes no call at a safe point.
inline bool timeLimitReached(pollPlace place = {}) {
    return stoppedAtSafePoint(interruptFlag, runTimeWatch, startTime, runTimeMax, place);
}

// The check of a safe point in a loop that timed and untimed searches share:
// with `timed`, timeLimitReached(); without, only the poll of a recorded
// interrupt, for the searches that read no clock and must ignore
// interruptFlag. Tells whether the loop must stop.
inline bool timeLimitReachedIf(bool timed, pollPlace place = {}) {
    if (timed) return timeLimitReached(place);
    pollInterrupt(place);
    return false;
}
