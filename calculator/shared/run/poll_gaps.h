// A diagnostic of the interrupt's answer time, built only with the CMake
// option VELTRIX_POLL_GAPS: the longest stretches the program ran between
// two interrupt polls, and where. A signal that comes at the start of such a
// stretch waits that long for its answer, so the report gives the worst
// answer time of a whole run instead of a few sampled moments.
//
// Processor time is counted by a profiling timer (ITIMER_PROF) that ticks
// every 10 ms of it; a poll only compares the tick count with the one of the
// poll before, so the build keeps the normal one's pace. Each poll passes
// its own place in the source (file and line of the call, filled in by the
// compiler), and the timer takes a backtrace while a gap is long. The
// report goes to standard error at the end of the run, also an interrupted
// one: the longest gap of each pair of polls of 0.1 s or more, longest
// first, each with the frames of its last tick, then what ran after the
// last poll (at an interrupt: the answer itself):
//   poll gap: 1.89 s (189) from 67.76 s, after suite/x.cpp:12 until suite/y.h:34
//   PROGRAM(+0x1f275)[0x55fcddf1f275]        (addr2line -f -C -e PROGRAM 0x1f275)
//   ...
//   poll gap: end 0.02 s after suite/y.h:34
#pragma once

// The place of a safe point in the source. With VELTRIX_POLL_GAPS, the file
// and line of the call, filled in by the compiler where a search calls its
// check (pollInterrupt, or a program's timeLimitReached, which hands it down
// to its poll); in the normal build nothing, which costs nothing to hand
// down.
struct pollPlace {
#ifdef VELTRIX_POLL_GAPS
    const char* file;
    int line;
    constexpr pollPlace(const char* callFile = __builtin_FILE(), int callLine = __builtin_LINE())
        : file(callFile), line(callLine) {}
#endif
};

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

inline void notePoll(pollPlace place) {
    if (pollGapTicks != pollGapLastTick) recordPollGap(place.file, place.line);
    pollGapLastFile = place.file;
    pollGapLastLine = place.line;
}

// Prints the report to standard error; called at the end of every run.
void reportPollGaps();

#endif
