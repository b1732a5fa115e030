// A diagnostic of the interrupt's answer time, built only with the CMake
// option VELTRIX_POLL_GAPS: how long the program ran between two interrupt
// polls at most, and where. A signal that comes at the start of the longest
// gap waits that long for its answer, so this is the worst answer time of a
// run, measured over the whole run instead of at a few moments.
//
// Processor time is counted by a profiling timer (ITIMER_PROF) that ticks
// every POLL_GAP_TICK_USEC of it; a poll only reads the tick count, so the
// build keeps the normal one's pace. Each poll passes its own place in the
// source (file and line of the call, filled in by the compiler), and the
// timer takes a backtrace while the open gap is longer than any before, so
// the report names the polls at both ends of the longest gap and the code
// that ran inside it. The report goes to standard error at the end of the
// run, also an interrupted one:
//   poll gap: longest 1.23 s (123 ticks of 10 ms) after suite/x.cpp:12 until suite/y.cpp:34
//   poll gap: inside it:
//   PROGRAM(+0x1f275) [0x55fcddf1f275]       (addr2line -f -C -e PROGRAM 0x1f275)
//   ...
//   poll gap: end 0.02 s after suite/y.cpp:34
// The gap before the first poll counts from the start of the process and is
// named "start"; the stretch after the last poll until the report (the end
// of the run, or at an interrupt the answer) is reported apart ("end").
#pragma once

#ifdef VELTRIX_POLL_GAPS

// Ticks of the profiling timer so far; written by its handler only.
extern volatile long pollGapTicks;
// The tick count and the place of the latest poll.
extern volatile long pollGapLastTick;
extern const char* pollGapLastFile;
extern int pollGapLastLine;

// Closes the gap that ends at a poll at `file`:`line` (when it is the longest
// so far, it is recorded with its backtrace) and opens the next one.
void recordPollGap(const char* file, int line);

inline void notePoll(const char* file, int line) {
    if (pollGapTicks != pollGapLastTick) recordPollGap(file, line);
    pollGapLastFile = file;
    pollGapLastLine = line;
}

// Prints the report to standard error; called at the end of every run.
void reportPollGaps();

#endif
