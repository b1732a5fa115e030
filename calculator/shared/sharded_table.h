// A standard unordered map or set that is cut into many tables by the key's
// hash once it is large, for the memo tables and DAG levels that grow to
// tens of millions of entries in a long run. A standard table grows by
// rehashing all its entries in one call, seconds at that size, which no
// interrupt poll can split; cut into parts, each part rehashes alone, a few
// hundredths of the whole, so the poll after it comes soon.
//
// Most tables stay small: a run of a small molecule makes a DAG level and a
// memo table of a few hundred entries each, and a process does nothing but
// such a run. So a table starts as one standard table, held inline and
// costing what a standard table costs (nothing allocated while empty, one
// hash per lookup, a move of a few words when a list of levels grows), and
// is cut into its parts, held behind one allocation, only when it reaches
// SPLIT_ENTRIES entries.
//
// It offers the calls the searches make of the standard table (find, count,
// at, [], insert, emplace, erase by key or iterator, clear, swap, a walk
// over the entries). A walk goes part by part, an order that no output may
// depend on: every walk of these tables that a run reaches (freeing the
// records, the memo's discharge, the DAG conversion, purge and renumbering)
// treats each entry on its own. (The integer-DAG experiment and the DAG dump,
// which no option reaches, number and print nodes in walk order, so theirs
// change with the parts.) References to entries stay valid across the cut, as
// across a standard table's rehash: the cut moves nodes, not entries.
// Iterators do not: an insertion may rehash or cut the table, and an
// iterator points into its table, so moving the table itself (a list of
// tables growing) leaves it stale too, where a standard table's iterators
// would follow the nodes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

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

        basicIterator(owner* t, size_t part, inner at) : t_(t), part_(part), at_(at) { skipEmpty(); }
        // A walk's iterator converts to its read-only form.
        operator basicIterator<true>() const { return basicIterator<true>(t_, part_, at_); }
        reference operator*() const { return *at_; }
        pointer operator->() const { return at_.operator->(); }
        basicIterator& operator++() {
            ++at_;
            skipEmpty();
            return *this;
        }
        bool operator==(const basicIterator& o) const { return part_ == o.part_ && (part_ == PAST_END || at_ == o.at_); }
        bool operator!=(const basicIterator& o) const { return !(*this == o); }

      private:
        friend class shardedTable;
        // On to the first entry of the next part that has one, or the end.
        void skipEmpty() {
            while (part_ != PAST_END && at_ == t_->part(part_).end()) {
                if (++part_ < t_->partCount())
                    at_ = t_->part(part_).begin();
                else
                    part_ = PAST_END;
            }
        }
        owner* t_;
        size_t part_;
        inner at_;
    };
    using iterator = basicIterator<false>;
    using const_iterator = basicIterator<true>;

    // The size at which the table is cut, in one call between two polls.
    // The cut hashes every entry and moves its node into its part (no entry
    // is copied or allocated): 30-50 ms for a DAG level of 65536 entries on
    // a loaded machine, where the standard table's own rehash at that size
    // takes about 10, and about what a part's rehash takes once the table
    // holds 50 million. An interrupt is answered within a second or two, so
    // cutting a part at a time, with lookups that search both forms while
    // it lasts, would buy nothing. Below this size a table's own rehashes
    // are shorter still.
    static constexpr size_t SPLIT_ENTRIES = size_t{1} << 16;

    // Whether the table has been cut into its parts.
    bool cut() const { return parts_ != nullptr; }

    shardedTable() = default;
    shardedTable(const shardedTable& other)
        : whole_(other.whole_),
          parts_(other.parts_ ? std::make_unique<partArray>(*other.parts_) : nullptr),
          count_(other.count_) {}
    shardedTable& operator=(const shardedTable& other) {
        if (this != &other) shardedTable(other).swap(*this);
        return *this;
    }
    // A moved-from table is empty, and says so.
    shardedTable(shardedTable&& other) noexcept
        : whole_(std::move(other.whole_)), parts_(std::move(other.parts_)), count_(other.count_) {
        other.whole_.clear();
        other.count_ = 0;
    }
    shardedTable& operator=(shardedTable&& other) noexcept {
        if (this != &other) {
            whole_ = std::move(other.whole_);
            parts_ = std::move(other.parts_);
            count_ = other.count_;
            other.whole_.clear();
            other.count_ = 0;
        }
        return *this;
    }
    shardedTable(std::initializer_list<value_type> entries) {
        for (const value_type& e : entries) insert(e);
    }

    iterator begin() { return iterator(this, 0, part(0).begin()); }
    iterator end() { return iterator(this, PAST_END, typename Table::iterator()); }
    const_iterator begin() const { return const_iterator(this, 0, part(0).begin()); }
    const_iterator end() const { return const_iterator(this, PAST_END, typename Table::const_iterator()); }

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Empties the table and keeps its form: a cut table keeps its parts and
    // their buckets, as a standard table keeps its buckets.
    void clear() {
        for (size_t p = 0; p < partCount(); ++p) part(p).clear();
        count_ = 0;
    }

    iterator find(const key_type& key) {
        const size_t p = partOf(key);
        const auto at = part(p).find(key);
        return at == part(p).end() ? end() : iterator(this, p, at);
    }
    const_iterator find(const key_type& key) const {
        const size_t p = partOf(key);
        const auto at = part(p).find(key);
        return at == part(p).end() ? end() : const_iterator(this, p, at);
    }
    size_t count(const key_type& key) const { return part(partOf(key)).count(key); }
    template <typename K = key_type>
    auto& at(const K& key) {
        return part(partOf(key)).at(key);
    }
    template <typename K = key_type>
    const auto& at(const K& key) const {
        return part(partOf(key)).at(key);
    }
    template <typename K = key_type>
    auto& operator[](const K& key) {
        cutWhenDue();
        Table& into = part(partOf(key));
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
        const auto next = part(at.part_).erase(at.at_);
        --count_;
        return iterator(this, at.part_, next);
    }
    size_t erase(const key_type& key) {
        const size_t erased = part(partOf(key)).erase(key);
        count_ -= erased;
        return erased;
    }
    void swap(shardedTable& other) noexcept {
        whole_.swap(other.whole_);
        parts_.swap(other.parts_);
        std::swap(count_, other.count_);
    }

    // Empties the table a part at a time, calling `between()` before each
    // slice of `slice` entries and before each part's buckets are given
    // back. They are given back by a rehash of the empty part, which frees
    // them unzeroed: a standard table's destructor zeroes its whole bucket
    // array first, seconds for the buckets of tens of millions of entries.
    // The table is left in its small form.
    template <typename Between>
    void release(size_t slice, Between between) {
        for (size_t p = 0; p < partCount(); ++p) {
            Table& emptied = part(p);
            while (!emptied.empty()) {
                between();
                auto node = emptied.begin();
                for (size_t n = 0; n < slice && node != emptied.end(); ++n, --count_) node = emptied.erase(node);
            }
            between();
            emptied.rehash(0);
        }
        // Empty parts with the least bucket arrays: nothing left to zero.
        parts_.reset();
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
    // 256 parts: a part of a table of 50 million entries rehashes in
    // milliseconds.
    static constexpr size_t PART_BITS = 8;
    static constexpr size_t PARTS = size_t{1} << PART_BITS;
    using partArray = std::array<Table, PARTS>;
    static constexpr size_t PAST_END = PARTS;

    size_t partCount() const { return parts_ ? PARTS : 1; }
    Table& part(size_t p) { return parts_ ? (*parts_)[p] : whole_; }
    const Table& part(size_t p) const { return parts_ ? (*parts_)[p] : whole_; }

    // The part of a key once cut: the top bits of its hash, multiplied so
    // that they depend on every bit (the parts' own buckets take the hash
    // modulo their bucket counts, its low bits). Only a cut table hashes a
    // key twice, here and in its part.
    static size_t cutPartOf(const key_type& key) {
        return static_cast<size_t>((static_cast<uint64_t>(hasher()(key)) * 0x9e3779b97f4a7c15ULL) >> (64 - PART_BITS));
    }
    size_t partOf(const key_type& key) const { return parts_ ? cutPartOf(key) : 0; }

    template <typename Entry>
    static const key_type& keyOfEntry(const Entry& entry) {
        if constexpr (std::is_same<Entry, key_type>::value)
            return entry;
        else
            return entry.first;
    }

    // Cuts the whole table into its parts before it takes an entry past
    // SPLIT_ENTRIES. The parts are sized for their entries first, so the
    // moves allocate nothing: if the sizing fails the table stays whole.
    void cutWhenDue() {
        if (parts_ || count_ < SPLIT_ENTRIES) return;
        std::vector<uint8_t> destination;
        destination.reserve(whole_.size());
        std::array<size_t, PARTS> sizes{};
        for (const value_type& entry : whole_) {
            const size_t p = cutPartOf(keyOfEntry(entry));
            destination.push_back(static_cast<uint8_t>(p));
            ++sizes[p];
        }
        auto cut = std::make_unique<partArray>();
        for (size_t p = 0; p < PARTS; ++p) (*cut)[p].reserve(sizes[p]);
        // Always the first node: it is taken out of the list without a
        // search for its predecessor, in the order `destination` was filled.
        for (const uint8_t p : destination) {
            auto node = whole_.extract(whole_.begin());
            (*cut)[p].insert(std::move(node));
        }
        whole_.rehash(0);
        parts_ = std::move(cut);
    }

    template <typename Insert>
    std::pair<iterator, bool> added(const key_type& key, Insert insert) {
        cutWhenDue();
        const size_t p = partOf(key);
        const auto result = insert(part(p));
        if (result.second) ++count_;
        return {iterator(this, p, result.first), result.second};
    }

    Table whole_;  // every entry until the cut, then empty
    std::unique_ptr<partArray> parts_;
    size_t count_ = 0;
};
