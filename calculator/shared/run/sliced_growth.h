// Growth and release of large lists and tables a slice at a time, with the
// check of sliced work (stoppedBetweenSlices, run_limits.h) between slices: a
// vector's own growth, a table's destructor or a resize of tens of millions
// of elements is one library call that no poll can split, and an interrupt
// or a spent budget that comes during one would wait for all of it. Each
// helper says what a check between its slices may see, and what it leaves
// when the check stops it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "calculator/shared/run/interrupt_signal.h"
#include "calculator/shared/run/run_limits.h"

// Elements a growing vector copies between two checks.
constexpr size_t GROWTH_ELEMENTS_PER_POLL = 4096;

// Calls `slice(from, to)` over [0, count) a slice of `sliceElements` at a
// time, with `stopped()` before each slice: the one loop of the sliced
// helpers below and of the flat tables' growth. True when every slice was
// made; false when `stopped()` said stop first.
template <typename Slice, typename Stopped>
bool inSlices(size_t count, size_t sliceElements, Slice slice, Stopped stopped) {
    for (size_t from = 0; from < count; from += sliceElements) {
        if (stopped()) return false;
        slice(from, std::min(count, from + sliceElements));
    }
    return true;
}

// Gives `list` storage for `capacity` elements by copying it into new
// storage a slice at a time: a vector's own growth copies them all in one
// call. At each `stopped()`, `list` is whole but its copy is not; when it
// says stop, the copy is given back and `list` is left as it was (false).
// The new storage is taken only after the first check, so that a stopped
// search that goes on adding to the list is not given it again and again.
template <typename T, typename Stopped>
bool reallocateInSlices(std::vector<T>& list, size_t capacity, size_t sliceElements, Stopped stopped) {
    std::vector<T> bigger;
    const bool copied = inSlices(
        list.size(), sliceElements,
        [&](size_t from, size_t to) {
            if (from == 0) bigger.reserve(capacity);
            bigger.insert(bigger.end(), list.begin() + from, list.begin() + to);
        },
        stopped);
    if (!copied) return false;
    // An empty list has no slice to take it in.
    bigger.reserve(capacity);
    list.swap(bigger);
    return true;
}

// Grows `list` to `size` elements, the new ones value-initialised as resize
// makes them, a slice at a time: tens of millions of elements of a hundred
// bytes take seconds to construct (the memory is touched for the first time
// there), in one call no poll could split. At each `stopped()`, `list` is
// whole but short of its new size; when it says stop, `list` is left so
// (false).
template <typename T, typename Stopped>
bool resizeInSlices(std::vector<T>& list, size_t size, size_t sliceElements, Stopped stopped) {
    if (size <= list.size()) return true;
    if (list.capacity() < size && !reallocateInSlices(list, size, sliceElements, stopped)) return false;
    const size_t start = list.size();
    return inSlices(
        size - start, sliceElements, [&](size_t, size_t to) { list.resize(start + to); }, stopped);
}

// Makes room in `list` for one more element, as push_back would (doubling
// the storage), but copies the elements into the bigger storage a slice at a
// time with sliced work's check between slices: a list of millions of
// occurrences or pairs takes seconds to move, and a vector's own growth is
// one call that no poll can split. Only for lists that the pathway writer
// does not read: at a check, `list` is whole but its copy is not. False when
// a spent budget stopped the copy: `list` is as it was, with no room, and the
// caller adds nothing more to it, since its search stops at its next safe
// point.
template <typename T>
[[nodiscard]] bool makeRoomBetweenChecks(std::vector<T>& list) {
    if (list.size() < list.capacity() || list.size() < GROWTH_ELEMENTS_PER_POLL) return true;
    return reallocateInSlices(list, 2 * list.capacity(), GROWTH_ELEMENTS_PER_POLL,
                              [] { return stoppedBetweenSlices(); });
}

// Grows `list` to `size` elements with resizeInSlices, sliced work's check
// between slices. Only for lists that the pathway writer does not read.
// False when a spent budget stopped it, `list` whole but short.
template <typename T>
[[nodiscard]] bool resizeBetweenChecks(std::vector<T>& list, size_t size) {
    return resizeInSlices(list, size, GROWTH_ELEMENTS_PER_POLL, [] { return stoppedBetweenSlices(); });
}

// Empties `table`, a map or set of up to many millions of nodes, a slice of
// nodes at a time with `stopped()` before each slice: a table's destructor
// gives its nodes back one by one in one call that no poll can split
// (seconds for the root enumeration's tables of a large molecule). Only for
// tables that the pathway writer does not read: at a check, `table` is part
// emptied, and so it is left when the check says stop (false).
template <typename Table, typename Stopped>
bool releaseInSlices(Table& table, Stopped stopped) {
    while (!table.empty()) {
        if (stopped()) return false;
        auto node = table.begin();
        for (size_t n = 0; n < GROWTH_ELEMENTS_PER_POLL && node != table.end(); ++n) node = table.erase(node);
    }
    Table().swap(table);
    return true;
}

// The same for a list of tables (of any kind with a releaseInSlices of its
// own), which it leaves empty; a stop leaves the tables not yet emptied as
// they are.
template <typename Table, typename Stopped>
bool releaseInSlices(std::vector<Table>& tables, Stopped stopped) {
    for (Table& table : tables)
        if (!releaseInSlices(table, stopped)) return false;
    std::vector<Table>().swap(tables);
    return true;
}

// Releases `tables` with releaseInSlices at every way out of the scope it
// lives in. When `leftToProcessEndIf` points to the search's stop, set by
// then (a search stopped by its time budget, after which the run only writes
// its result and ends), the tables are left to the process's end instead, as
// the normal end leaves the program's tables: giving tens of millions of
// entries back takes seconds past the budget. A budget spent while they are
// given back (sliced work's check sets that stop) leaves the rest to the
// process's end too. The sanitizer build, whose leak check must see them
// given back, releases them always, to the end.
template <typename Tables>
struct releasedAtScopeEnd {
    Tables& tables;
    const bool* leftToProcessEndIf = nullptr;
    ~releasedAtScopeEnd() {
        if (!LEAVE_TABLES_TO_PROCESS_END || !leftToProcessEndIf) {
            releaseInSlices(tables, [] { return onlyPollBetweenSlices(); });
            return;
        }
        if (!*leftToProcessEndIf && releaseInSlices(tables, [] { return stoppedBetweenSlices(); })) return;
        // Never freed: the process's end gives it back at once.
        new Tables(std::move(tables));
    }
};
