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
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "calculator/shared/mask_words.h"
#include "calculator/shared/run/run_limits.h"
#include "calculator/shared/run/sliced_growth.h"

namespace flatMaskTables {

// One word's share of the tables' own hash. Each word is rotated by its own
// multiple of a byte before the multiply, so that equal bits of different
// words (the top bits of two words above all) reach different bits of the
// sum instead of cancelling there.
inline uint64_t mixWord(uint64_t word, int rotation, uint64_t salt, uint64_t factor) {
    const uint64_t turned = rotation ? (word << rotation) | (word >> (64 - rotation)) : word;
    return (turned + salt) * factor;
}

// Word k's share of the tables' own hash: its rotation is k bytes, its salt
// and factor its own.
inline uint64_t wordShare(uint64_t word, size_t k) {
    static constexpr uint64_t SALTS[MASK_WORDS] = {0x9e3779b97f4a7c15ULL, 0x7f4a7c159e3779b9ULL, 0x94d049bb133111ebULL,
                                                   0x2545f4914f6cdd1dULL, 0xd6e8feb86659fd93ULL, 0xa0761d6478bd642fULL,
                                                   0xe7037ed1a0b428dbULL, 0x8ebc6af09c88c6e3ULL};
    static constexpr uint64_t FACTORS[4] = {0xff51afd7ed558ccdULL, 0xc4ceb9fe1a85ec53ULL, 0xbf58476d1ce4e5b9ULL,
                                            0x9e3779b97f4a7c15ULL};
    return mixWord(word, static_cast<int>(8 * k), SALTS[k], FACTORS[k % 4]);
}

// The sum of the eight words' shares, so no word waits on the one before.
inline uint64_t wordSum(const maskWordArray& w) {
    uint64_t h = 0;
    for (size_t k = 0; k < w.size(); ++k) h += wordShare(w[k], k);
    return h;
}

// A word sum mixed so that every bit reaches the slot number and the tag.
inline uint64_t finishHash(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// The tables' own hash.
inline uint64_t hashOf(const edgeMask& mask) { return finishHash(wordSum(maskWords(mask))); }

// The hash of `mask` with bit `bit` set, from the word sum `sum` of `mask`:
// only the share of the bit's word changes, so a caller that adds one bond
// after another to the same mask mixes one word per extension, not eight.
inline uint64_t hashWithBit(const maskWordArray& words, uint64_t sum, size_t bit) {
    const size_t k = bit / 64;
    const uint64_t word = words[k] | (uint64_t{1} << (bit % 64));
    return finishHash(sum - wordShare(words[k], k) + wordShare(word, k));
}

// A slot's tag: 0 when free, else the top seven bits of its key's hash with
// the high bit set, so most slots of another key are passed over without
// reading their 64 bytes.
inline uint8_t tagOf(uint64_t hash) { return static_cast<uint8_t>(0x80 | (hash >> 57)); }

// The slot holding the key `same` accepts, or the free slot where it would
// go (linear probing over a table of `capacity` slots, a power of two, that
// always has a free slot). Only a tagged slot is handed to `same`.
template <typename Same>
size_t probe(const uint8_t* tags, size_t capacity, uint64_t hash, Same same) {
    const size_t last = capacity - 1;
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

// Entries a growing table copies, and tags it clears, between two checks
// of sliced work.
constexpr size_t GROW_ENTRIES_PER_POLL = 4096;
constexpr size_t GROW_TAGS_PER_POLL = 1 << 20;

// How full, in eighths, a table whose growth a spent budget stopped may
// become: it takes entries past its mark until then, and past that it grows
// whatever the budget, so that a free slot still ends every probe soon. A
// stopped search adds a handful of entries before its next safe point, and
// a search that does not heed its stop at once (the crystal approximation's
// rounds between two steps) only slows its probes.
constexpr size_t STOPPED_GROWTH_EIGHTHS = 7;

// What both tables keep and the steps they share. A table grows, doubling,
// before it would be more than FullQuarters quarters full, so a free slot
// always ends a probe.
//
// The tags say which slots hold an entry: a slot is constructed when it is
// tagged and destroyed when its tag is cleared, and no other slot is ever
// read or written, so the slot storage is never filled. A search makes such
// tables for every state it enumerates, and clears others for every
// molecule; filling 64 bytes per slot at every clear and growth, and
// allocating afresh, took more time than the entries themselves. So a clear keeps the storage and zeroes only the tags,
// and a table that is destroyed leaves its storage (tags zeroed) to the next
// table of its kind, which so starts at the size the last one reached.
// Storage much larger than the entries it held is given back instead, so one
// large table does not make every later small one zero a large tag array.
template <typename Slot, size_t FullQuarters>
class slotTable {
    static_assert(alignof(Slot) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "slots are placed in plain operator new storage");

  public:
    slotTable() = default;
    slotTable(const slotTable& other) { copyFrom(other); }
    slotTable(slotTable&& other) noexcept { takeFrom(other); }
    slotTable& operator=(const slotTable& other) {
        if (this == &other) return *this;
        destroyHeld();
        if (capacity_ != other.capacity_) {
            freeStorage(slots_);
            capacity_ = 0;
        }
        copyFrom(other);
        return *this;
    }
    slotTable& operator=(slotTable&& other) noexcept {
        if (this == &other) return *this;
        release();
        takeFrom(other);
        return *this;
    }
    ~slotTable() { release(); }

    size_t capacity() const { return capacity_; }
    size_t size() const { return count_; }
    bool taken(size_t i) const { return tags_[i] != 0; }
    Slot& slot(size_t i) { return slots_[i]; }
    const Slot& slot(size_t i) const { return slots_[i]; }

    // The slot holding `mask`, or capacity() when it is not held.
    size_t held(const edgeMask& mask) const {
        if (capacity_ == 0) return 0;
        const size_t i = slotOf(mask, hashOf(mask));
        return tags_[i] ? i : capacity_;
    }
    // The slot of `mask`; when it was not held, a slot constructed for it
    // from `args` (.second tells). The table grows only for a new key, so
    // finding a held one moves no entry.
    template <typename... Args>
    std::pair<size_t, bool> emplace(const edgeMask& mask, Args&&... args) {
        return emplaceHashed(mask, hashOf(mask), std::forward<Args>(args)...);
    }
    // The same, with `h` the hash of `mask`.
    template <typename... Args>
    std::pair<size_t, bool> emplaceHashed(const edgeMask& mask, uint64_t h, Args&&... args) {
        size_t i = capacity_ == 0 ? 0 : slotOf(mask, h);
        if (capacity_ != 0 && tags_[i]) return {i, false};
        if (4 * (count_ + 1) > FullQuarters * capacity_) {
            grow();
            i = slotOf(mask, h);
        }
        new (&slots_[i]) Slot(std::forward<Args>(args)...);
        tags_[i] = tagOf(h);
        ++count_;
        return {i, true};
    }
    // Empties the table and keeps its storage, unless that is much larger
    // than its entries needed (see above).
    void clear() {
        if (count_ == 0) return;
        destroyHeld();
        const size_t wanted = capacityFor(count_);
        count_ = 0;
        if (capacity_ > SHRINK_FACTOR * wanted) {
            freeStorage(slots_);
            allocate(wanted);
        } else {
            std::memset(tags_, 0, capacity_);
        }
    }

  private:
    static constexpr size_t FIRST_CAPACITY = 64;
    // Storage more than this many times what the entries needed is given
    // back rather than kept.
    static constexpr size_t SHRINK_FACTOR = 4;

    // The storage a destroyed table left for the next one (tags zeroed), and
    // the capacity its entries needed. Plain data, so its place in the
    // order of static destruction does not matter: a global table destroyed
    // at exit may still leave its storage here.
    struct spareStorage {
        Slot* slots = nullptr;
        size_t capacity = 0;
        size_t wanted = 0;
    };
    static inline spareStorage spare_;

    // The least capacity that holds `count` entries by the growth rule.
    static size_t capacityFor(size_t count) {
        size_t capacity = FIRST_CAPACITY;
        while (4 * count > FullQuarters * capacity) capacity *= 2;
        return capacity;
    }
    // One block: the slots (never constructed here), then the tags.
    static uint8_t* tagsOf(Slot* slots, size_t capacity) {
        return reinterpret_cast<uint8_t*>(slots) + capacity * sizeof(Slot);
    }
    static void freeStorage(Slot* slots) { ::operator delete(static_cast<void*>(slots)); }
    void allocate(size_t capacity) {
        slots_ = static_cast<Slot*>(::operator new(capacity * (sizeof(Slot) + 1)));
        capacity_ = capacity;
        tags_ = tagsOf(slots_, capacity);
        std::memset(tags_, 0, capacity);
    }

    size_t slotOf(const edgeMask& mask, uint64_t h) const {
        return probe(tags_, capacity_, h, [&](size_t i) { return keyOf(slots_[i]) == mask; });
    }
    static void destroyTagged(Slot* slots, const uint8_t* tags, size_t capacity) {
        if (std::is_trivially_destructible<Slot>::value) return;
        for (size_t i = 0; i < capacity; ++i)
            if (tags[i]) slots[i].~Slot();
    }
    void destroyHeld() { destroyTagged(slots_, tags_, capacity_); }
    // The first storage of a table: what the last one left, else the size
    // its entries needed.
    void start() {
        if (spare_.slots) {
            slots_ = spare_.slots;
            capacity_ = spare_.capacity;
            tags_ = tagsOf(slots_, capacity_);
            spare_.slots = nullptr;
            spare_.capacity = 0;
        } else {
            allocate(std::max(FIRST_CAPACITY, spare_.wanted));
        }
    }
    // The entries are copied into storage beside the table, which stays
    // whole meanwhile, with sliced work's check (run_limits.h) between
    // slices: a table of many millions of masks takes seconds to grow (the
    // first touch of gigabytes of new storage alone), and the pathway writer
    // of an interrupted run may walk it. The new storage's tags are cleared a
    // slice at a time for the same reason; its slots are written only when
    // tagged. A spent budget stops the growth: the new storage is given back
    // and the table is left as it was, to take the entry past its mark (see
    // STOPPED_GROWTH_EIGHTHS); its search stops at its next safe point.
    void grow() {
        if (capacity_ == 0) {
            start();
            if (4 * (count_ + 1) <= FullQuarters * capacity_) return;
        }
        const bool mayStop = 8 * (count_ + 1) <= STOPPED_GROWTH_EIGHTHS * capacity_;
        const auto stopped = [mayStop] { return mayStop ? stoppedBetweenSlices() : onlyPollBetweenSlices(); };
        const size_t capacity = 2 * capacity_;
        // Taken after the first check, so that a table a stopped search goes
        // on filling is not given new storage at every entry.
        Slot* grownSlots = nullptr;
        uint8_t* grownTags = nullptr;
        const bool cleared = inSlices(
            capacity, GROW_TAGS_PER_POLL,
            [&](size_t from, size_t to) {
                if (!grownSlots) {
                    grownSlots = static_cast<Slot*>(::operator new(capacity * (sizeof(Slot) + 1)));
                    grownTags = tagsOf(grownSlots, capacity);
                }
                std::memset(grownTags + from, 0, to - from);
            },
            stopped);
        if (!cleared) {
            if (grownSlots) freeStorage(grownSlots);
            return;
        }
        // Every key is new to the grown table: the first free slot is its.
        const size_t last = capacity - 1;
        const bool copied = inSlices(
            capacity_, GROW_ENTRIES_PER_POLL,
            [&](size_t from, size_t to) {
                for (size_t i = from; i < to; ++i) {
                    if (!tags_[i]) continue;
                    size_t j = hashOf(keyOf(slots_[i])) & last;
                    while (grownTags[j]) j = (j + 1) & last;
                    new (&grownSlots[j]) Slot(slots_[i]);
                    grownTags[j] = tags_[i];
                }
            },
            stopped);
        if (!copied) {
            destroyTagged(grownSlots, grownTags, capacity);
            freeStorage(grownSlots);
            return;
        }
        destroyHeld();
        freeStorage(slots_);
        slots_ = grownSlots;
        tags_ = grownTags;
        capacity_ = capacity;
    }
    // The same slots and tags as `other`'s, in storage of its capacity
    // (the table's own when it already has that capacity).
    void copyFrom(const slotTable& other) {
        if (other.capacity_ == 0) {
            count_ = 0;
            return;
        }
        if (capacity_ != other.capacity_) allocate(other.capacity_);
        std::memcpy(tags_, other.tags_, capacity_);
        for (size_t i = 0; i < capacity_; ++i)
            if (tags_[i]) new (&slots_[i]) Slot(other.slots_[i]);
        count_ = other.count_;
    }
    void takeFrom(slotTable& other) {
        slots_ = other.slots_;
        tags_ = other.tags_;
        capacity_ = other.capacity_;
        count_ = other.count_;
        other.slots_ = nullptr;
        other.tags_ = nullptr;
        other.capacity_ = other.count_ = 0;
    }
    // Gives the storage to the next table of this kind, or back when it is
    // much larger than the entries needed. Of two storages the larger is
    // kept: tables of one kind serve several uses at once (a search's record
    // of met subgraphs beside its small copies of forbidden pairs), and the
    // small one's would make the large one grow again.
    void release() {
        if (capacity_ == 0) return;
        destroyHeld();
        const size_t wanted = capacityFor(count_);
        spare_.wanted = wanted;
        if (capacity_ > SHRINK_FACTOR * wanted || (spare_.slots && spare_.capacity > capacity_)) {
            freeStorage(slots_);
        } else {
            std::memset(tags_, 0, capacity_);
            if (spare_.slots) freeStorage(spare_.slots);
            spare_.slots = slots_;
            spare_.capacity = capacity_;
        }
        slots_ = nullptr;
        tags_ = nullptr;
        capacity_ = count_ = 0;
    }

    Slot* slots_ = nullptr;
    uint8_t* tags_ = nullptr;  // in the block of slots_, after the slots
    size_t capacity_ = 0;
    size_t count_ = 0;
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
        const std::pair<size_t, bool> at = table_.emplace(mask, mask);
        return {&table_.slot(at.first), at.second};
    }
    // The same, with `hash` the tables' hash of `mask` (flatMaskTables::hashOf).
    bool insertHashed(const edgeMask& mask, uint64_t hash) { return table_.emplaceHashed(mask, hash, mask).second; }
    size_t count(const edgeMask& mask) const { return table_.held(mask) == table_.capacity() ? 0 : 1; }
    size_t size() const { return table_.size(); }
    bool empty() const { return table_.size() == 0; }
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
        reference operator*() const { return t_->table_.slot(i_); }
        pointer operator->() const { return &t_->table_.slot(i_); }
        basicIterator& operator++() {
            ++i_;
            skipFree();
            return *this;
        }
        bool operator==(const basicIterator& o) const { return i_ == o.i_; }
        bool operator!=(const basicIterator& o) const { return i_ != o.i_; }

      private:
        void skipFree() {
            while (i_ < t_->table_.capacity() && !t_->table_.taken(i_)) ++i_;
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
    iterator end() { return iterator(this, table_.capacity()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, table_.capacity()); }

    iterator find(const edgeMask& mask) { return iterator(this, table_.held(mask)); }
    const_iterator find(const edgeMask& mask) const { return const_iterator(this, table_.held(mask)); }
    size_t count(const edgeMask& mask) const { return table_.held(mask) == table_.capacity() ? 0 : 1; }
    Value& at(const edgeMask& mask) {
        const size_t i = table_.held(mask);
        if (i == table_.capacity()) throw std::out_of_range("flatMaskMap::at");
        return table_.slot(i).second;
    }
    const Value& at(const edgeMask& mask) const {
        const size_t i = table_.held(mask);
        if (i == table_.capacity()) throw std::out_of_range("flatMaskMap::at");
        return table_.slot(i).second;
    }
    Value& operator[](const edgeMask& mask) { return emplace(mask, Value()).first->second; }
    // Adds (mask, value) unless `mask` is held; .second tells whether it was added.
    std::pair<iterator, bool> emplace(const edgeMask& mask, const Value& value) {
        const std::pair<size_t, bool> at = table_.emplace(mask, mask, value);
        return {iterator(this, at.first), at.second};
    }
    size_t size() const { return table_.size(); }
    bool empty() const { return table_.size() == 0; }
    void clear() { table_.clear(); }

  private:
    // Never more than three quarters full.
    flatMaskTables::slotTable<value_type, 3> table_;
};
