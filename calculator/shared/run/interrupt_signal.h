// The interrupt signal (SIGINT), as both programs take it. The handler only
// records that the signal came: it runs between any two instructions, when
// the tables the pathway writer walks may be half updated. Every search calls
// pollInterrupt() at its safe points, places where no table the writer walks
// is in the middle of a change: each search step, each enumerated
// occurrence, each set and each pair a level loop takes, each member a class
// pairs, and each entry of the long table walks (the DAG conversion and
// purge, the memo's discharge). A poll is one load of a volatile flag, so a
// loop can afford one per iteration; what no poll can split is a single
// library call, such as the rehash of a hash table of many millions of
// entries. At a poll the recorded signal is answered: the interrupt line with
// the best index so far, the pathway found so far, and the end of the process
// with the signal number as its status. The answer is the same in both
// programs but for the pathway, which each program writes with its own writer
// (writeInterruptedPathway, in its interrupt.cpp).
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>

#include "calculator/shared/run/poll_gaps.h"

// The signal number recorded by signalHandler; 0 while none came, and
// OUT_OF_MEMORY_MARK once an allocation failed (memory_reserve.h): a poll
// answers both.
extern volatile sig_atomic_t interruptSignal;
constexpr sig_atomic_t OUT_OF_MEMORY_MARK = -1;

// Records the signal and returns. In place for SIGINT before main runs, and
// installed again by each program's main first thing.
void signalHandler(int signal);

// Opens `name` as ::open does, for an open that would wait (a FIFO without
// a reader): the handler otherwise installed resumes a call the signal broke
// into, so an interrupt would wait with it. Here an interrupt that comes
// while it waits, or before it (recorded and not yet answered), ends the
// open within a second: -1 with errno EINTR, the signal recorded for the
// next poll to answer. Uses SIGALRM and the process's alarm while it waits.
int openEndedByAnInterrupt(const char* name, int flags, mode_t mode);

// The program's own part of the answer: writes the pathway found so far.
// Defined by each program (calculator/interrupt.cpp, suite/core/interrupt.cpp).
void writeInterruptedPathway();

// Prints "Interrupt signal received. Lowest AI found: " and minAIfound,
// writes the pathway with writeInterruptedPathway and ends the process with
// the recorded signal number as its status (see endProcess).
// Once an allocation has failed, the line is the out-of-memory one
// (reportOutOfMemory) and the status OUT_OF_MEMORY_STATUS instead.
// While the answer is being written it returns at once: the writers poll
// like the search (their walks of every class and mask take seconds at a
// normal end), and a poll reached from the answer must not start another.
void actOnInterrupt();
// Whether actOnInterrupt is writing its answer.
bool answerInProgress();
// Ends the answer in progress at once, with the status it chose: a pathway
// file it had opened is removed, an earlier one is kept, and standard error
// says so (abandonPathwayFile, calculator/shared/run/pathway_file.h).
[[noreturn]] void endAnswerInProgress();

// Flushes the console and the C streams and ends the process with `status`
// at once, without running the destructors of the program-wide tables:
// freeing gigabytes of memo records one by one takes longer than the search
// took to notice the signal, and the process's end gives all of it back in
// an instant. Both ends of a run come here: the answer of an interrupt and,
// once every file is written and closed, the normal end. Open ofstreams are
// left as they are, as the normal process exit leaves them (it runs no
// destructor of a local object either): an interrupted run's result file
// keeps only what was flushed to it before the signal.
[[noreturn]] void endProcess(int status);

// Whether the normal end of a run goes through endProcess. Not in the
// sanitizer build: its leak check, at exit, must see every table given back
// by its owner, so there the programs return from main as before.
#ifdef VELTRIX_LEAK_CHECKED
constexpr bool LEAVE_TABLES_TO_PROCESS_END = false;
#else
constexpr bool LEAVE_TABLES_TO_PROCESS_END = true;
#endif

// The poll of a safe point. The diagnostic build's poll also measures the
// stretch since the previous one, which ends at `place`.
inline void pollInterrupt([[maybe_unused]] pollPlace place = {}) {
#ifdef VELTRIX_POLL_GAPS
    notePoll(place);
#endif
    if (interruptSignal) actOnInterrupt();
}
