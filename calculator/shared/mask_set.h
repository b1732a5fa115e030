// Edge masks in flat tables. flatMaskSet: the enumerations' record of the
// subgraphs met so far and the masks a search may not pair. Those sets are
// only asked whether they hold a mask and told to add one, millions of
// times per search, and never walked, so no output depends on where a mask
// lands; a flat table answers without allocating a node per mask. flatMaskMap: the mask-to-id tables of the canonisation, whose
// only walk renumbers every entry on its own, so their order reaches no
// output either.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "calculator/shared/interrupt_signal.h"
#include "calculator/shared/mask_words.h"

namespace flatMaskTables {

// One word's share of the tables' own hash. Each word is rotated by its own
// multiple of a byte before the multiply, so that equal bits of different
// words (the top bits of two words above all) reach different bits of the
// sum instead of cancelling there.
inline uint64_t mixWord(uint64_t word, int rotation, uint64_t salt, uint64_t factor) {
    const uint64_t turned = rotation ? (word << rotation) | (word >> (64 - rotation)) : word;
    return (turned + salt) * factor;
}

// The tables' own hash: the eight words mixed apart and summed, so no word
// waits on the one before, then mixed so that every bit reaches the slot
// number and the tag.
inline uint64_t hashOf(const edgeMask& mask) {
    const maskWordArray w = maskWords(mask);
    uint64_t h = mixWord(w[0], 0, 0x9e3779b97f4a7c15ULL, 0xff51afd7ed558ccdULL);
    h += mixWord(w[1], 8, 0x7f4a7c159e3779b9ULL, 0xc4ceb9fe1a85ec53ULL);
    h += mixWord(w[2], 16, 0x94d049bb133111ebULL, 0xbf58476d1ce4e5b9ULL);
    h += mixWord(w[3], 24, 0x2545f4914f6cdd1dULL, 0x9e3779b97f4a7c15ULL);
    h += mixWord(w[4], 32, 0xd6e8feb86659fd93ULL, 0xff51afd7ed558ccdULL);
    h += mixWord(w[5], 40, 0xa0761d6478bd642fULL, 0xc4ceb9fe1a85ec53ULL);
    h += mixWord(w[6], 48, 0xe7037ed1a0b428dbULL, 0xbf58476d1ce4e5b9ULL);
    h += mixWord(w[7], 56, 0x8ebc6af09c88c6e3ULL, 0x9e3779b97f4a7c15ULL);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// A slot's tag: 0 when free, else the top seven bits of its key's hash with
// the high bit set, so most slots of another key are passed over without
// reading their 64 bytes.
inline uint8_t tagOf(uint64_t hash) { return static_cast<uint8_t>(0x80 | (hash >> 57)); }

// The slot holding the key `same` accepts, or the free slot where it would
// go (linear probing over a table that always has a free slot).
template <typename Same>
size_t probe(const std::vector<uint8_t>& tags, uint64_t hash, Same same) {
    const size_t last = tags.size() - 1;
    const uint8_t tag = tagOf(hash);
    for (size_t i = hash & last;; i = (i + 1) & last) {
        if (tags[i] == 0 || (tags[i] == tag && same(i))) return i;
    }
}

inline const edgeMask& keyOf(const edgeMask& slot) { return slot; }
template <typename Value>
const edgeMask& keyOf(const std::pair<edgeMask, Value>& slot) {
    return slot.first;
}

// Slots a growing table copies, and fills, between two interrupt polls.
constexpr size_t GROW_ENTRIES_PER_POLL = 4096;
constexpr size_t GROW_SLOTS_PER_FILL_POLL = 65536;

// What both tables keep (the slots, their tags and the count) and the steps
// they share. A table grows, doubling, before it would be more than
// FullQuarters quarters full, so a free slot always ends a probe.
template <typename Slot, size_t FullQuarters>
struct slotTable {
    std::vector<Slot> slots;
    std::vector<uint8_t> tags;
    size_t count = 0;

    size_t slotOf(const edgeMask& mask, uint64_t h) const {
        return probe(tags, h, [&](size_t i) { return keyOf(slots[i]) == mask; });
    }
    // The slot holding `mask`, or tags.size() when it is not held.
    size_t held(const edgeMask& mask) const {
        if (tags.empty()) return 0;
        const size_t i = slotOf(mask, hashOf(mask));
        return tags[i] ? i : tags.size();
    }
    // The slot of `mask`, taken for it (tagged and counted; the caller fills
    // it) when it was free; .second tells whether it was. The table grows
    // only for a new key, so finding a held one moves no entry.
    std::pair<size_t, bool> place(const edgeMask& mask) {
        const uint64_t h = hashOf(mask);
        size_t i = slots.empty() ? 0 : slotOf(mask, h);
        if (!slots.empty() && tags[i]) return {i, false};
        if (4 * (count + 1) > FullQuarters * slots.size()) {
            grow();
            i = slotOf(mask, h);
        }
        tags[i] = tagOf(h);
        ++count;
        return {i, true};
    }
    void clear() {
        slots.clear();
        tags.clear();
        count = 0;
    }
    // The entries are copied into the grown storage while the table in
    // place stays whole, and the interrupt is answered between them: a
    // table of many millions of masks takes seconds to grow, and the
    // pathway writer of an interrupted run may walk it.
    void grow() {
        std::vector<Slot> grownSlots;
        std::vector<uint8_t> grownTags;
        const size_t capacity = slots.empty() ? 64 : 2 * slots.size();
        // Filled a slice at a time too: the first touch of gigabytes of
        // new storage is itself seconds long.
        grownSlots.reserve(capacity);
        while (grownSlots.size() < capacity) {
            pollInterrupt();
            grownSlots.resize(std::min(capacity, grownSlots.size() + GROW_SLOTS_PER_FILL_POLL));
        }
        grownTags.assign(capacity, 0);
        // Every key is new to the grown table: the first free slot is its.
        const size_t last = capacity - 1;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (i % GROW_ENTRIES_PER_POLL == 0) pollInterrupt();
            if (!tags[i]) continue;
            size_t j = hashOf(keyOf(slots[i])) & last;
            while (grownTags[j]) j = (j + 1) & last;
            grownTags[j] = tags[i];
            grownSlots[j] = slots[i];
        }
        slots.swap(grownSlots);
        tags.swap(grownTags);
    }
};

}  // namespace flatMaskTables

class flatMaskSet {
  public:
    flatMaskSet() = default;
    flatMaskSet(std::initializer_list<edgeMask> masks) {
        for (const edgeMask& m : masks) insert(m);
    }

    // Adds `mask` unless it is held; .second tells whether it was added.
    std::pair<const edgeMask*, bool> insert(const edgeMask& mask) {
        const std::pair<size_t, bool> at = table_.place(mask);
        if (at.second) table_.slots[at.first] = mask;
        return {&table_.slots[at.first], at.second};
    }
    size_t count(const edgeMask& mask) const { return table_.held(mask) == table_.tags.size() ? 0 : 1; }
    size_t size() const { return table_.count; }
    bool empty() const { return table_.count == 0; }
    void clear() { table_.clear(); }

  private:
    // Never more than half full.
    flatMaskTables::slotTable<edgeMask, 2> table_;
};

// A map from edge masks to values in one flat table, with the calls the
// searches make of a standard unordered map (find, count, at, [], emplace,
// clear, a walk over the entries). Entries move when the table grows, so no
// reference into it is kept across an insertion; a walk visits the entries in
// slot order, which no output may depend on.
template <typename Value>
class flatMaskMap {
  public:
    using key_type = edgeMask;
    using mapped_type = Value;
    using entryType = std::pair<edgeMask, Value>;
    using value_type = entryType;

    template <bool Const>
    class basicIterator {
        using table = typename std::conditional<Const, const flatMaskMap, flatMaskMap>::type;
        using entry = typename std::conditional<Const, const entryType, entryType>::type;

      public:
        using iterator_category = std::forward_iterator_tag;
        using difference_type = std::ptrdiff_t;
        using value_type = entryType;
        using pointer = entry*;
        using reference = entry&;

        basicIterator(table* t, size_t i) : t_(t), i_(i) { skipFree(); }
        // A walk's iterator converts to its read-only form.
        operator basicIterator<true>() const { return basicIterator<true>(t_, i_); }
        reference operator*() const { return t_->table_.slots[i_]; }
        pointer operator->() const { return &t_->table_.slots[i_]; }
        basicIterator& operator++() {
            ++i_;
            skipFree();
            return *this;
        }
        bool operator==(const basicIterator& o) const { return i_ == o.i_; }
        bool operator!=(const basicIterator& o) const { return i_ != o.i_; }

      private:
        void skipFree() {
            while (i_ < t_->table_.tags.size() && !t_->table_.tags[i_]) ++i_;
        }
        table* t_;
        size_t i_;
    };
    using iterator = basicIterator<false>;
    using const_iterator = basicIterator<true>;

    flatMaskMap() = default;
    flatMaskMap(std::initializer_list<value_type> entries) {
        for (const value_type& e : entries) emplace(e.first, e.second);
    }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, table_.tags.size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, table_.tags.size()); }

    iterator find(const edgeMask& mask) { return iterator(this, table_.held(mask)); }
    const_iterator find(const edgeMask& mask) const { return const_iterator(this, table_.held(mask)); }
    size_t count(const edgeMask& mask) const { return table_.held(mask) == table_.tags.size() ? 0 : 1; }
    Value& at(const edgeMask& mask) {
        const size_t i = table_.held(mask);
        if (i == table_.tags.size()) throw std::out_of_range("flatMaskMap::at");
        return table_.slots[i].second;
    }
    const Value& at(const edgeMask& mask) const {
        const size_t i = table_.held(mask);
        if (i == table_.tags.size()) throw std::out_of_range("flatMaskMap::at");
        return table_.slots[i].second;
    }
    Value& operator[](const edgeMask& mask) { return emplace(mask, Value()).first->second; }
    // Adds (mask, value) unless `mask` is held; .second tells whether it was added.
    std::pair<iterator, bool> emplace(const edgeMask& mask, const Value& value) {
        const std::pair<size_t, bool> at = table_.place(mask);
        if (at.second) table_.slots[at.first] = value_type(mask, value);
        return {iterator(this, at.first), at.second};
    }
    size_t size() const { return table_.count; }
    bool empty() const { return table_.count == 0; }
    void clear() { table_.clear(); }

  private:
    // Never more than three quarters full.
    flatMaskTables::slotTable<value_type, 3> table_;
};
