// A list whose storage outlives it. The enumerations of a search fill a few
// lists of occurrences for every state they enumerate, and each new list grew
// from nothing through every power of two and first touched every page of
// its storage while the occurrences were written into it. A spareList starts
// with the storage (emptied) that the last one of its kind left and leaves
// its own to the next one when it ends, so those lists are grown and first
// touched once per search instead of once per state.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

template <typename T>
class spareList {
  public:
    spareList() {
        size_t largest = 0;
        for (size_t k = 1; k < KEPT; ++k)
            if (kept_[k].capacity() > kept_[largest].capacity()) largest = k;
        list_.swap(kept_[largest]);
    }
    ~spareList() {
        list_.clear();
        // Storage of more elements than this is given back: a large
        // molecule's list would otherwise stay held through the rest of the
        // search, beside the tables that take its place.
        if (list_.capacity() == 0 || list_.capacity() > MOST_KEPT_ELEMENTS) return;
        // Of the kept storages the smallest makes way.
        size_t smallest = 0;
        for (size_t k = 1; k < KEPT; ++k)
            if (kept_[k].capacity() < kept_[smallest].capacity()) smallest = k;
        if (kept_[smallest].capacity() < list_.capacity()) kept_[smallest].swap(list_);
    }
    spareList(const spareList&) = delete;
    spareList& operator=(const spareList&) = delete;

    std::vector<T>& list() { return list_; }

  private:
    // The enumerations hold two lists at once: the level's and the next's.
    static constexpr size_t KEPT = 2;
    static constexpr size_t MOST_KEPT_BYTES = size_t{64} << 20;
    static constexpr size_t MOST_KEPT_ELEMENTS = MOST_KEPT_BYTES / sizeof(T);

    static inline std::vector<T> kept_[KEPT];
    std::vector<T> list_;
};
