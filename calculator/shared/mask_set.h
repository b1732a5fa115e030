// A set of edge masks in one flat table: the enumerations' record of the
// subgraphs met so far and the masks a search may not pair. Those sets are
// only asked whether they hold a mask and told to add one, millions of
// times per search, and never walked, so no output depends on where a mask
// lands; a node-based set spent most of that time allocating and freeing
// its nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "calculator/shared/mask_words.h"

class flatMaskSet {
  public:
    flatMaskSet() = default;
    flatMaskSet(std::initializer_list<edgeMask> masks) {
        for (const edgeMask& m : masks) insert(m);
    }

    // Adds `mask` unless it is held; .second tells whether it was added.
    std::pair<const edgeMask*, bool> insert(const edgeMask& mask) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        size_t i = slotOf(mask);
        if (used_[i]) return {&slots_[i], false};
        used_[i] = 1;
        slots_[i] = mask;
        ++count_;
        return {&slots_[i], true};
    }
    size_t count(const edgeMask& mask) const {
        if (slots_.empty()) return 0;
        return used_[slotOf(mask)] ? 1 : 0;
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear() {
        slots_.clear();
        used_.clear();
        count_ = 0;
    }

  private:
    // The slot holding `mask`, or the free slot where it would go (linear
    // probing; the table is never more than half full).
    size_t slotOf(const edgeMask& mask) const {
        const size_t last = slots_.size() - 1;
        for (size_t i = maskHash()(mask) & last;; i = (i + 1) & last)
            if (!used_[i] || slots_[i] == mask) return i;
    }
    void grow() {
        std::vector<edgeMask> oldSlots;
        std::vector<uint8_t> oldUsed;
        oldSlots.swap(slots_);
        oldUsed.swap(used_);
        const size_t capacity = oldSlots.empty() ? 64 : 2 * oldSlots.size();
        slots_.assign(capacity, edgeMask());
        used_.assign(capacity, 0);
        for (size_t i = 0; i < oldSlots.size(); ++i) {
            if (!oldUsed[i]) continue;
            const size_t j = slotOf(oldSlots[i]);
            used_[j] = 1;
            slots_[j] = oldSlots[i];
        }
    }

    std::vector<edgeMask> slots_;
    std::vector<uint8_t> used_;
    size_t count_ = 0;
};
