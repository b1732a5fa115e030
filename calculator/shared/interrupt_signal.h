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

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <utility>
#include <vector>

#include "calculator/shared/poll_gaps.h"

template <typename Table>
class shardedTable;

// The signal number recorded by signalHandler; 0 while none came, and
// OUT_OF_MEMORY_MARK once an allocation failed (calculator/shared/
// memory_reserve.h): a poll answers both.
extern volatile sig_atomic_t interruptSignal;
constexpr sig_atomic_t OUT_OF_MEMORY_MARK = -1;

// Records the signal and returns. In place for SIGINT before main runs, and
// installed again by each program's main first thing.
void signalHandler(int signal);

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
// says so (abandonPathwayFile, calculator/shared/pathway_file.h).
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

// Elements a growing vector copies between two polls.
constexpr size_t GROWTH_ELEMENTS_PER_POLL = 4096;

// Calls `slice(from, to)` over [0, count) a slice of `sliceElements` at a
// time, with `between()` before each slice: the one loop of the sliced
// helpers below, which pass pollInterrupt as `between`.
template <typename Slice, typename Between>
void inSlices(size_t count, size_t sliceElements, Slice slice, Between between) {
    for (size_t from = 0; from < count; from += sliceElements) {
        between();
        slice(from, std::min(count, from + sliceElements));
    }
}

// Gives `list` storage for `capacity` elements by copying it into new
// storage a slice at a time: a vector's own growth copies them all in one
// call. At each `between()`, `list` is whole but its copy is not.
template <typename T, typename Between>
void reallocateInSlices(std::vector<T>& list, size_t capacity, size_t sliceElements, Between between) {
    std::vector<T> bigger;
    bigger.reserve(capacity);
    inSlices(
        list.size(), sliceElements,
        [&](size_t from, size_t to) { bigger.insert(bigger.end(), list.begin() + from, list.begin() + to); },
        between);
    list.swap(bigger);
}

// Grows `list` to `size` elements, the new ones value-initialised as resize
// makes them, a slice at a time: tens of millions of elements of a hundred
// bytes take seconds to construct (the memory is touched for the first time
// there), in one call no poll could split. At each `between()`, `list` is
// whole but short of its new size.
template <typename T, typename Between>
void resizeInSlices(std::vector<T>& list, size_t size, size_t sliceElements, Between between) {
    if (size <= list.size()) return;
    if (list.capacity() < size) reallocateInSlices(list, size, sliceElements, between);
    const size_t start = list.size();
    inSlices(
        size - start, sliceElements, [&](size_t, size_t to) { list.resize(start + to); }, between);
}

// Makes room in `list` for one more element, as push_back would (doubling
// the storage), but copies the elements into the bigger storage a slice at a
// time with a poll between slices: a list of millions of occurrences or
// pairs takes seconds to move, and a vector's own growth is one call that no
// poll can split. Only for lists that the pathway writer does not read: at a
// poll, `list` is whole but its copy is not.
template <typename T>
void makeRoomAnsweringInterrupt(std::vector<T>& list) {
    if (list.size() < list.capacity() || list.size() < GROWTH_ELEMENTS_PER_POLL) return;
    reallocateInSlices(list, 2 * list.capacity(), GROWTH_ELEMENTS_PER_POLL, [] { pollInterrupt(); });
}

// Grows `list` to `size` elements with resizeInSlices, a poll between
// slices. Only for lists that the pathway writer does not read.
template <typename T>
void resizeAnsweringInterrupt(std::vector<T>& list, size_t size) {
    resizeInSlices(list, size, GROWTH_ELEMENTS_PER_POLL, [] { pollInterrupt(); });
}

// Empties `table`, a map or set of up to many millions of nodes, a slice of
// nodes at a time with a poll between slices: a table's destructor gives its
// nodes back one by one in one call that no poll can split (seconds for the
// root enumeration's tables of a large molecule). Only for tables that the
// pathway writer does not read: at a poll, `table` is part emptied.
template <typename Table>
void releaseAnsweringInterrupt(Table& table) {
    while (!table.empty()) {
        pollInterrupt();
        auto node = table.begin();
        for (size_t n = 0; n < GROWTH_ELEMENTS_PER_POLL && node != table.end(); ++n) node = table.erase(node);
    }
    Table().swap(table);
}

// The same for a sharded table, whose buckets are given back too, a shard at
// a time, without the zeroing its destructor would do in one call.
template <typename Table>
void releaseAnsweringInterrupt(shardedTable<Table>& table) {
    table.release(GROWTH_ELEMENTS_PER_POLL, [] { pollInterrupt(); });
}

// The same for a list of such tables, which it leaves empty.
template <typename Table>
void releaseAnsweringInterrupt(std::vector<Table>& tables) {
    for (Table& table : tables) releaseAnsweringInterrupt(table);
    std::vector<Table>().swap(tables);
}

// Releases `tables` with releaseAnsweringInterrupt at every way out of the
// scope it lives in. When `leftToProcessEndIf` points to a flag that is set
// by then (a search stopped by its time budget, after which the run only
// writes its result and ends), the tables are left to the process's end
// instead, as the normal end leaves the program's tables: giving tens of
// millions of entries back takes seconds past the budget. The sanitizer
// build, whose leak check must see them given back, releases them always.
template <typename Tables>
struct releasedAtScopeEnd {
    Tables& tables;
    const bool* leftToProcessEndIf = nullptr;
    ~releasedAtScopeEnd() {
        if (LEAVE_TABLES_TO_PROCESS_END && leftToProcessEndIf && *leftToProcessEndIf) {
            // Never freed: the process's end gives it back at once.
            new Tables(std::move(tables));
            return;
        }
        releaseAnsweringInterrupt(tables);
    }
};
