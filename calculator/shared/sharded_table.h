// A standard unordered map or set cut into many tables by the key's hash,
// for the memo tables and DAG levels that grow to tens of millions of
// entries in a long run. A standard table grows by rehashing all its
// entries in one call, seconds at that size, which no interrupt poll can
// split; here each part rehashes alone, a few hundredths of the whole, so
// the poll after it comes soon. It offers the calls the searches make of
// the standard table (find, count, at, [], insert, emplace, erase by key,
// clear, a walk over the entries). A walk goes part by part, an order that
// no output may depend on: every walk of these tables that a run reaches
// (freeing the records, the memo's discharge, the DAG conversion, purge and
// renumbering) treats each entry on its own. (The integer-DAG experiment and
// the DAG dump, which no option reaches, number and print nodes in walk
// order, so theirs changed with the parts.) An iterator points into its
// table: moving the table itself (a list of tables growing) leaves it
// stale, where a standard table's iterators would follow the nodes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>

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
        bool operator==(const basicIterator& o) const { return shard_ == o.shard_ && (shard_ == SHARDS || at_ == o.at_); }
        bool operator!=(const basicIterator& o) const { return !(*this == o); }

      private:
        friend class shardedTable;
        // On to the first entry of the next part that has one, or the end.
        void skipEmpty() {
            while (shard_ < SHARDS && at_ == t_->shards_[shard_].end()) {
                if (++shard_ < SHARDS) at_ = t_->shards_[shard_].begin();
            }
        }
        owner* t_;
        size_t shard_;
        inner at_;
    };
    using iterator = basicIterator<false>;
    using const_iterator = basicIterator<true>;

    shardedTable() = default;
    shardedTable(const shardedTable&) = default;
    shardedTable& operator=(const shardedTable&) = default;
    // A moved-from table is empty, and says so.
    shardedTable(shardedTable&& other) noexcept : shards_(std::move(other.shards_)), count_(other.count_) {
        other.count_ = 0;
    }
    shardedTable& operator=(shardedTable&& other) noexcept {
        shards_ = std::move(other.shards_);
        count_ = other.count_;
        other.count_ = 0;
        return *this;
    }
    shardedTable(std::initializer_list<value_type> entries) {
        for (const value_type& e : entries) insert(e);
    }

    iterator begin() { return iterator(this, 0, shards_[0].begin()); }
    iterator end() { return iterator(this, SHARDS, typename Table::iterator()); }
    const_iterator begin() const { return const_iterator(this, 0, shards_[0].begin()); }
    const_iterator end() const { return const_iterator(this, SHARDS, typename Table::const_iterator()); }

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear() {
        for (Table& shard : shards_) shard.clear();
        count_ = 0;
    }

    iterator find(const key_type& key) {
        const size_t s = shardOf(key);
        const auto at = shards_[s].find(key);
        return at == shards_[s].end() ? end() : iterator(this, s, at);
    }
    const_iterator find(const key_type& key) const {
        const size_t s = shardOf(key);
        const auto at = shards_[s].find(key);
        return at == shards_[s].end() ? end() : const_iterator(this, s, at);
    }
    size_t count(const key_type& key) const { return shards_[shardOf(key)].count(key); }
    template <typename K = key_type>
    auto& at(const K& key) {
        return shards_[shardOf(key)].at(key);
    }
    template <typename K = key_type>
    const auto& at(const K& key) const {
        return shards_[shardOf(key)].at(key);
    }
    template <typename K = key_type>
    auto& operator[](const K& key) {
        Table& shard = shards_[shardOf(key)];
        const size_t before = shard.size();
        auto& value = shard[key];
        count_ += shard.size() - before;
        return value;
    }
    std::pair<iterator, bool> insert(const value_type& entry) {
        return added(keyOfEntry(entry), [&](Table& shard) { return shard.insert(entry); });
    }
    template <typename Value>
    std::pair<iterator, bool> emplace(const key_type& key, Value&& value) {
        return added(key, [&](Table& shard) { return shard.emplace(key, std::forward<Value>(value)); });
    }
    iterator erase(iterator at) {
        const auto next = shards_[at.shard_].erase(at.at_);
        --count_;
        return iterator(this, at.shard_, next);
    }
    void swap(shardedTable& other) {
        shards_.swap(other.shards_);
        std::swap(count_, other.count_);
    }
    size_t erase(const key_type& key) {
        const size_t erased = shards_[shardOf(key)].erase(key);
        count_ -= erased;
        return erased;
    }

    // Empties the table a part at a time, calling `between()` before each
    // slice of `slice` entries and before each part's buckets are given
    // back. They are given back by a rehash of the empty part, which frees
    // them unzeroed: a standard table's destructor zeroes its whole bucket
    // array first, seconds for the buckets of tens of millions of entries.
    template <typename Between>
    void release(size_t slice, Between between) {
        for (Table& shard : shards_) {
            while (!shard.empty()) {
                between();
                auto node = shard.begin();
                for (size_t n = 0; n < slice && node != shard.end(); ++n, --count_) node = shard.erase(node);
            }
            between();
            shard.rehash(0);
        }
    }

    bool operator==(const shardedTable& other) const { return count_ == other.count_ && shards_ == other.shards_; }
    bool operator!=(const shardedTable& other) const { return !(*this == other); }

  private:
    // 256 parts: a part of a table of 50 million entries rehashes in
    // milliseconds, and the empty parts of a small table cost nothing.
    static constexpr size_t SHARD_BITS = 8;
    static constexpr size_t SHARDS = size_t{1} << SHARD_BITS;

    // The part of a key: the top bits of its hash, multiplied so that they
    // depend on every bit (the parts' own buckets take the hash modulo
    // their bucket counts, its low bits).
    static size_t shardOf(const key_type& key) {
        return static_cast<size_t>((static_cast<uint64_t>(hasher()(key)) * 0x9e3779b97f4a7c15ULL) >> (64 - SHARD_BITS));
    }
    template <typename Entry>
    static const key_type& keyOfEntry(const Entry& entry) {
        if constexpr (std::is_same<Entry, key_type>::value)
            return entry;
        else
            return entry.first;
    }
    template <typename Insert>
    std::pair<iterator, bool> added(const key_type& key, Insert insert) {
        const size_t s = shardOf(key);
        const auto result = insert(shards_[s]);
        if (result.second) ++count_;
        return {iterator(this, s, result.first), result.second};
    }

    std::array<Table, SHARDS> shards_;
    size_t count_ = 0;
};
