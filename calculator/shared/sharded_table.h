// A standard unordered map or set that is cut into many shards by the key's
// hash once it is large, for the memo tables and DAG levels that grow to
// tens of millions of entries in a long run. A standard table grows by
// rehashing all its entries in one call, seconds at that size, which no
// interrupt poll can split; cut into shards, each shard rehashes alone, a
// few hundredths of the whole, so the poll after it comes soon.
//
// Most tables stay small: a run of a small molecule makes a DAG level and a
// memo table of a few hundred entries each, and a process does nothing but
// such a run. So a table starts as one standard table, held inline and
// costing what a standard table costs (nothing allocated while empty, one
// hash per lookup, a move of a few words when a list of levels grows), and
// is cut into its shards, held behind one allocation, only when an
// insertion would add a key past SPLIT_ENTRIES.
//
// It offers the calls the searches make of the standard table (find, count,
// at, [], insert, emplace, erase by key or iterator, clear, swap, a walk
// over the entries). A walk goes shard by shard, an order that no output may
// depend on: every walk of these tables that a run reaches (freeing the
// records, the memo's discharge, the DAG conversion, purge and renumbering)
// treats each entry on its own. (The integer-DAG experiment and the DAG dump,
// which no option reaches, number and print nodes in walk order, so theirs
// change with the shards.) References to entries stay valid across the cut,
// as across a standard table's rehash: the cut moves nodes, not entries.
// Iterators do not: an insertion that adds a key may rehash or cut the
// table, and an iterator points into its table, so moving the table itself
// (a list of tables growing) leaves it stale too, where a standard table's
// iterators would follow the nodes. A lookup, or an insertion of a key
// already present, changes nothing, as in a standard table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "calculator/shared/run/sliced_growth.h"

template <typename Table>
class shardedTable {
  public:
    using key_type = typename Table::key_type;
    using value_type = typename Table::value_type;
    using hasher = typename Table::hasher;

    template <bool Const>
    class basicIterator {
        using owner = typename std::conditional<Const, const shardedTable, shardedTable>::type;
        using inner = typename std::conditional<Const, typename Table::const_iterator, typename Table::iterator>::type;

      public:
        using iterator_category = std::forward_iterator_tag;
        using difference_type = std::ptrdiff_t;
        using value_type = typename shardedTable::value_type;
        using pointer = decltype(std::declval<inner>().operator->());
        using reference = decltype(*std::declval<inner>());

        basicIterator(owner* t, size_t shard, inner at) : t_(t), shard_(shard), at_(at) { skipEmpty(); }
        // A walk's iterator converts to its read-only form.
        operator basicIterator<true>() const { return basicIterator<true>(t_, shard_, at_); }
        reference operator*() const { return *at_; }
        pointer operator->() const { return at_.operator->(); }
        basicIterator& operator++() {
            ++at_;
            skipEmpty();
            return *this;
        }
        bool operator==(const basicIterator& o) const {
            return shard_ == o.shard_ && (shard_ == PAST_END || at_ == o.at_);
        }
        bool operator!=(const basicIterator& o) const { return !(*this == o); }

      private:
        friend class shardedTable;
        // On to the first entry of the next shard that has one, or the end.
        void skipEmpty() {
            while (shard_ != PAST_END && at_ == t_->shard(shard_).end()) {
                if (++shard_ < t_->shardCount())
                    at_ = t_->shard(shard_).begin();
                else
                    shard_ = PAST_END;
            }
        }
        owner* t_;
        size_t shard_;
        inner at_;
    };
    using iterator = basicIterator<false>;
    using const_iterator = basicIterator<true>;

    // The size at which the table is cut, in one call between two polls.
    // The cut hashes every entry and moves its node into its shard (no entry
    // is copied or allocated): 30-50 ms for a DAG level of 65536 entries on
    // a loaded machine, where the standard table's own rehash at that size
    // takes about 10, and about what a shard's rehash takes once the table
    // holds 50 million. An interrupt is answered within a second or two, so
    // cutting a shard at a time, with lookups that search both forms while
    // it lasts, would buy nothing. Below this size a table's own rehashes
    // are shorter still.
    static constexpr size_t SPLIT_ENTRIES = size_t{1} << 16;

    // The multiplier that spreads a key's hash over the shards: odd, and
    // about 2^64 divided by the golden ratio, so that the top bits of the
    // product depend on every bit of the hash.
    static constexpr uint64_t SHARD_MULTIPLIER = 0x9e3779b97f4a7c15ULL;

    // Whether the table has been cut into its shards.
    bool cut() const { return shards_ != nullptr; }

    shardedTable() = default;
    shardedTable(const shardedTable& other)
        : whole_(other.whole_),
          shards_(other.shards_ ? std::make_unique<shardArray>(*other.shards_) : nullptr),
          count_(other.count_) {}
    shardedTable& operator=(const shardedTable& other) {
        if (this != &other) shardedTable(other).swap(*this);
        return *this;
    }
    // A moved-from table is empty, and says so.
    shardedTable(shardedTable&& other) noexcept
        : whole_(std::move(other.whole_)), shards_(std::move(other.shards_)), count_(other.count_) {
        other.whole_.clear();
        other.count_ = 0;
    }
    shardedTable& operator=(shardedTable&& other) noexcept {
        if (this != &other) {
            whole_ = std::move(other.whole_);
            shards_ = std::move(other.shards_);
            count_ = other.count_;
            other.whole_.clear();
            other.count_ = 0;
        }
        return *this;
    }
    shardedTable(std::initializer_list<value_type> entries) {
        for (const value_type& e : entries) insert(e);
    }

    iterator begin() { return iterator(this, 0, shard(0).begin()); }
    iterator end() { return iterator(this, PAST_END, typename Table::iterator()); }
    const_iterator begin() const { return const_iterator(this, 0, shard(0).begin()); }
    const_iterator end() const { return const_iterator(this, PAST_END, typename Table::const_iterator()); }

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Empties the table and keeps its form: a cut table keeps its shards and
    // their buckets, as a standard table keeps its buckets.
    void clear() {
        for (size_t s = 0; s < shardCount(); ++s) shard(s).clear();
        count_ = 0;
    }

    iterator find(const key_type& key) {
        const size_t s = shardOf(key);
        const auto at = shard(s).find(key);
        return at == shard(s).end() ? end() : iterator(this, s, at);
    }
    const_iterator find(const key_type& key) const {
        const size_t s = shardOf(key);
        const auto at = shard(s).find(key);
        return at == shard(s).end() ? end() : const_iterator(this, s, at);
    }
    size_t count(const key_type& key) const { return shard(shardOf(key)).count(key); }
    template <typename K = key_type>
    auto& at(const K& key) {
        return shard(shardOf(key)).at(key);
    }
    template <typename K = key_type>
    const auto& at(const K& key) const {
        return shard(shardOf(key)).at(key);
    }
    template <typename K = key_type>
    auto& operator[](const K& key) {
        cutBeforeAdding(key);
        Table& into = shard(shardOf(key));
        const size_t before = into.size();
        auto& value = into[key];
        count_ += into.size() - before;
        return value;
    }
    std::pair<iterator, bool> insert(const value_type& entry) {
        return added(keyOfEntry(entry), [&](Table& into) { return into.insert(entry); });
    }
    template <typename Value>
    std::pair<iterator, bool> emplace(const key_type& key, Value&& value) {
        return added(key, [&](Table& into) { return into.emplace(key, std::forward<Value>(value)); });
    }
    iterator erase(iterator at) {
        const auto next = shard(at.shard_).erase(at.at_);
        --count_;
        return iterator(this, at.shard_, next);
    }
    size_t erase(const key_type& key) {
        const size_t erased = shard(shardOf(key)).erase(key);
        count_ -= erased;
        return erased;
    }
    void swap(shardedTable& other) noexcept {
        whole_.swap(other.whole_);
        shards_.swap(other.shards_);
        std::swap(count_, other.count_);
    }

    // Empties the table a shard at a time, calling `stopped()` before each
    // slice of `slice` entries and before each shard's buckets are given
    // back. They are given back by a rehash of the empty shard, which frees
    // them without zeroing them first as a destructor does; either way a
    // shard's buckets are a 256th of the table's, given back in a few
    // milliseconds. The table is left in its small form (true), or, when
    // `stopped()` says stop, part emptied and whole (false). A slice of 0
    // entries would never empty a shard: it is refused with
    // std::invalid_argument, the table untouched.
    template <typename Stopped>
    bool release(size_t slice, Stopped stopped) {
        if (slice == 0) throw std::invalid_argument("shardedTable::release: a slice of 0 entries");
        for (size_t s = 0; s < shardCount(); ++s) {
            Table& emptied = shard(s);
            while (!emptied.empty()) {
                if (stopped()) return false;
                auto node = emptied.begin();
                for (size_t n = 0; n < slice && node != emptied.end(); ++n, --count_) node = emptied.erase(node);
            }
            if (stopped()) return false;
            emptied.rehash(0);
        }
        // Empty shards with the least bucket arrays: nothing left to zero.
        shards_.reset();
        return true;
    }

    // The same entries, whatever the form of either table.
    bool operator==(const shardedTable& other) const {
        if (count_ != other.count_) return false;
        for (const value_type& entry : *this) {
            const auto at = other.find(keyOfEntry(entry));
            if (at == other.end() || !(*at == entry)) return false;
        }
        return true;
    }
    bool operator!=(const shardedTable& other) const { return !(*this == other); }

  private:
    // 256 shards: a shard of a table of 50 million entries rehashes in
    // milliseconds. The cut notes each entry's shard in one byte.
    static constexpr size_t SHARD_BITS = 8;
    static constexpr size_t SHARDS = size_t{1} << SHARD_BITS;
    using shardIndex = uint8_t;
    static_assert(SHARDS - 1 <= std::numeric_limits<shardIndex>::max(), "every shard's index fits a shardIndex");
    using shardArray = std::array<Table, SHARDS>;
    static constexpr size_t PAST_END = SHARDS;

    size_t shardCount() const { return shards_ ? SHARDS : 1; }
    Table& shard(size_t s) { return shards_ ? (*shards_)[s] : whole_; }
    const Table& shard(size_t s) const { return shards_ ? (*shards_)[s] : whole_; }

    // The shard of a key once cut: the top bits of its hash, multiplied so
    // that they depend on every bit (the shards' own buckets take the hash
    // modulo their bucket counts, its low bits). Only a cut table hashes a
    // key twice, here and in its shard.
    static size_t cutShardOf(const key_type& key) {
        return static_cast<size_t>((static_cast<uint64_t>(hasher()(key)) * SHARD_MULTIPLIER) >> (64 - SHARD_BITS));
    }
    size_t shardOf(const key_type& key) const { return shards_ ? cutShardOf(key) : 0; }

    template <typename Entry>
    static const key_type& keyOfEntry(const Entry& entry) {
        if constexpr (std::is_same<Entry, key_type>::value)
            return entry;
        else
            return entry.first;
    }

    // Before an insertion of `key`: cuts a whole table of SPLIT_ENTRIES
    // entries when `key` is not among them, so that only an insertion that
    // adds a key cuts.
    void cutBeforeAdding(const key_type& key) {
        if (shards_ || count_ < SPLIT_ENTRIES || whole_.count(key) != 0) return;
        cutWhole();
    }

    // Moves every node of the whole table into its shard. Everything the cut
    // allocates (the shards, their buckets, sized for their entries, and the
    // note of each entry's shard) is allocated before the first node moves:
    // if any of it fails the table stays whole, and once the nodes move
    // nothing is allocated, so no entry can be lost. A shard that gets no
    // entry is left unreserved, holding no bucket array of its own.
    void cutWhole() {
        std::vector<shardIndex> destination;
        destination.reserve(whole_.size());
        std::array<size_t, SHARDS> sizes{};
        for (const value_type& entry : whole_) {
            const size_t s = cutShardOf(keyOfEntry(entry));
            destination.push_back(static_cast<shardIndex>(s));
            ++sizes[s];
        }
        auto shards = std::make_unique<shardArray>();
        for (size_t s = 0; s < SHARDS; ++s)
            if (sizes[s] != 0) (*shards)[s].reserve(sizes[s]);
        // Always the first node: it is taken out of the list without a
        // search for its predecessor, in the order `destination` was filled.
        for (const shardIndex s : destination) {
            auto node = whole_.extract(whole_.begin());
            (*shards)[s].insert(std::move(node));
        }
        shards_ = std::move(shards);
        // The emptied whole table's buckets go with a table that is
        // destroyed here; a rehash would allocate new ones first.
        Table().swap(whole_);
    }

    template <typename Insert>
    std::pair<iterator, bool> added(const key_type& key, Insert insert) {
        cutBeforeAdding(key);
        const size_t s = shardOf(key);
        const auto result = insert(shard(s));
        if (result.second) ++count_;
        return {iterator(this, s, result.first), result.second};
    }

    Table whole_;  // every entry until the cut, then empty
    std::unique_ptr<shardArray> shards_;
    size_t count_ = 0;
};

// The sliced release of a sharded table (releaseInSlices, run/sliced_growth.h),
// through its own release: its buckets are given back too, a shard at a
// time, without the zeroing its destructor would do in one call.
template <typename Table, typename Stopped>
bool releaseInSlices(shardedTable<Table>& table, Stopped stopped) {
    return table.release(GROWTH_ELEMENTS_PER_POLL, stopped);
}
