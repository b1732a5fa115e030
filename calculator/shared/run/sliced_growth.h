// Growth and release of large lists and tables a slice at a time, with a
// poll of the interrupt between slices: a vector's own growth, a table's
// destructor or a resize of tens of millions of elements is one library call
// that no poll can split, and an interrupt that comes during one would wait
// for all of it. Each helper says what a poll between its slices may see.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "calculator/shared/run/interrupt_signal.h"

template <typename Table>
class shardedTable;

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
