// The checks every graph search makes at its safe points: the processor-time
// limit and a recorded interrupt signal. The step prologues, the
// enumerations' occurrences and sets, the members a set pairs, the pairs a
// level takes and the entries of the DAG purge and sort call
// timeLimitReached(), so an interrupt is acted on within one occurrence or
// one step, never in the middle of a table update, and a spent budget stops
// a search within a few loop turns wherever it is.
#pragma once

// Acts on a recorded interrupt signal (which ends the process), then sets
// interruptFlag once the processor time since startTime exceeds runTimeMax
// (compared unsigned, so a negative limit never stops; the clock is read on
// the schedule of processorTimeExceededWatched); tells whether the flag is
// set.
bool timeLimitReached();
