// The checks every graph search makes at its safe points: the processor-time
// limit and a recorded interrupt signal. Both enumerations and every search
// step call timeLimitReached(), so an interrupt is acted on within one
// occurrence or one step, never in the middle of a table update.
#pragma once

// Acts on a recorded interrupt signal (which ends the process), then sets
// interruptFlag once the processor time since startTime exceeds runTimeMax
// (compared unsigned, so a negative limit never stops); tells whether the
// flag is set.
bool timeLimitReached();
