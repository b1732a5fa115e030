// The sharded table against the standard map it stands in for: the same
// entries after every kind of change, in its small form and once cut into
// its shards, across the cut itself (which only an insertion that adds a key
// makes, and which loses no entry when an allocation fails in it), its count
// kept, walks that visit each entry once, moves, swaps, copies and
// comparisons between the two forms, and a release that empties it a slice
// at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calculator/shared/id_vector_hash.h"
#include "calculator/shared/sharded_table.h"

namespace {

using table = shardedTable<std::unordered_map<std::vector<int>, int, idVectorHash>>;
using intTable = shardedTable<std::unordered_map<int, int>>;
using model = std::map<int, int>;

constexpr size_t CUT = intTable::SPLIT_ENTRIES;

template <typename Table>
std::map<typename Table::key_type, int> walked(const Table& t) {
    std::map<typename Table::key_type, int> seen;
    size_t visits = 0;
    for (const auto& entry : t) {
        seen[entry.first] = entry.second;
        ++visits;
    }
    EXPECT_EQ(visits, seen.size());
    return seen;
}

// Every entry of `m` found in `t` with its value, through each lookup, and
// nothing else: the walk and the count agree. (Counted, not asserted entry
// by entry: the tables past the cut hold tens of thousands.)
void expectSame(const intTable& t, const model& m) {
    ASSERT_EQ(t.size(), m.size());
    EXPECT_EQ(t.empty(), m.empty());
    size_t wrong = 0;
    for (const auto& entry : m) {
        const auto at = t.find(entry.first);
        if (at == t.end() || at->second != entry.second || t.at(entry.first) != entry.second ||
            t.count(entry.first) != 1)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    std::vector<std::pair<int, int>> seen(t.begin(), t.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_TRUE((seen == std::vector<std::pair<int, int>>(m.begin(), m.end())));
}

// A table of keys 0 .. n-1 (key k, value 3k), with its model.
intTable filled(size_t n, model& m) {
    intTable t;
    for (size_t k = 0; k < n; ++k) {
        t[static_cast<int>(k)] = static_cast<int>(3 * k);
        m[static_cast<int>(k)] = static_cast<int>(3 * k);
    }
    return t;
}

TEST(ShardedTable, KeepsTheEntriesOfAStandardMap) {
    std::mt19937 random(3);
    table t;
    std::map<std::vector<int>, int> model;
    for (int step = 0; step < 20000; ++step) {
        const std::vector<int> key{static_cast<int>(random() % 700), static_cast<int>(random() % 3)};
        switch (random() % 6) {
            case 0: t[key] = step, model[key] = step; break;
            case 1: EXPECT_EQ(t.emplace(key, step).second, model.emplace(key, step).second); break;
            case 2: EXPECT_EQ(t.insert({key, step}).second, model.insert({key, step}).second); break;
            case 3: EXPECT_EQ(t.erase(key), model.erase(key)); break;
            case 4: {
                const auto at = t.find(key);
                ASSERT_EQ(at == t.end(), model.count(key) == 0);
                if (at != t.end()) {
                    EXPECT_EQ(at->second, model.at(key));
                    EXPECT_EQ(t.at(key), model.at(key));
                }
                break;
            }
            default: EXPECT_EQ(t.count(key), model.count(key)); break;
        }
        ASSERT_EQ(t.size(), model.size());
    }
    EXPECT_EQ(walked(t), model);
    const table copy = t;
    EXPECT_EQ(copy, t);
    table moved = std::move(t);
    EXPECT_EQ(walked(moved), model);
    EXPECT_EQ(t.size(), 0u);
    EXPECT_TRUE(t.empty());
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.begin(), moved.end());
}

TEST(ShardedTable, WalksAnEmptyOrOneEntryTableAndReleasesOne) {
    table t;
    EXPECT_EQ(t.begin(), t.end());
    t[{4}] = 1;
    EXPECT_EQ(walked(t), (std::map<std::vector<int>, int>{{{4}, 1}}));

    for (int k = 0; k < 5000; ++k) t[{k, k}] = k;
    size_t betweens = 0;
    t.release(100, [&] {
        ++betweens;
        return false;
    });
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.begin(), t.end());
    // A slice of 100 entries, and a shard's buckets, between two calls.
    EXPECT_GE(betweens, 5001u / 100);
    // The erase-while-walking form a release by iterators uses.
    shardedTable<std::unordered_set<int>> s;
    for (int k = 0; k < 1000; ++k) s.insert(k);
    for (auto at = s.begin(); at != s.end();) at = s.erase(at);
    EXPECT_TRUE(s.empty());
}

// A release takes at most `slice` entries between two calls of between(),
// and so calls it at least once per slice of the entries: with many more
// entries than shards times the slice, and with slices of one and a few
// entries. A release that emptied a shard, or the whole table, in one go
// meets neither.
struct releaseCase {
    const char* name;
    int entries;
    size_t slice;
};

TEST(ShardedTable, ReleasesASliceAtATime) {
    const releaseCase cases[] = {
        {"many entries per shard", 100000, 100},
        {"a slice of one entry", 3000, 1},
        {"slices smaller than a shard", 2000, 3},
    };
    for (const releaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        table t;
        for (int k = 0; k < c.entries; ++k) t[{k, 2 * k}] = k;
        size_t betweens = 0, largestSlice = 0, before = t.size();
        t.release(c.slice, [&] {
            ++betweens;
            largestSlice = std::max(largestSlice, before - t.size());
            before = t.size();
            return false;
        });
        largestSlice = std::max(largestSlice, before - t.size());
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(t.begin(), t.end());
        EXPECT_LE(largestSlice, c.slice);
        EXPECT_GE(betweens, (static_cast<size_t>(c.entries) + c.slice - 1) / c.slice);
    }
}

// A slice of no entries is refused before anything is released, in every
// form. (A between() that gives up after many calls ends a release that
// would loop, so such a release fails here instead of hanging.)
TEST(ShardedTable, RefusesAReleaseInSlicesOfNoEntries) {
    constexpr size_t GIVE_UP = 1000;
    const size_t sizes[] = {0, 37, CUT + 5};
    for (const size_t entries : sizes) {
        SCOPED_TRACE(std::to_string(entries) + " entries");
        model m;
        intTable t = filled(entries, m);
        const bool wasCut = t.cut();
        size_t betweens = 0;
        EXPECT_THROW(t.release(0,
                               [&] {
                                   if (++betweens > GIVE_UP) throw std::runtime_error("a release that loops");
                                   return false;
                               }),
                     std::invalid_argument);
        EXPECT_EQ(betweens, 0u);
        EXPECT_EQ(t.cut(), wasCut);
        expectSame(t, m);
    }
}

// A table stays whole up to the cut, and is cut by the insertion that
// would take it past SPLIT_ENTRIES, whichever call inserts; a lookup, or an
// insertion of a key it holds, by any call leaves it whole.
enum class insertion { subscript, insert, emplace };
const insertion EVERY_INSERTION[] = {insertion::subscript, insertion::insert, insertion::emplace};
class ShardedTableCut : public testing::TestWithParam<insertion> {};

void insertBy(insertion how, intTable& t, model& m, int key, int value) {
    bool added = true;
    switch (how) {
        case insertion::subscript: t[key] = value; break;
        case insertion::insert: added = t.insert({key, value}).second; break;
        case insertion::emplace: added = t.emplace(key, value).second; break;
    }
    EXPECT_TRUE(added);
    m[key] = value;
}

// The value `how` finds for a key the table holds: nothing added, the
// entry's own value.
const int* presentBy(insertion how, intTable& t, int key) {
    constexpr int OTHER_VALUE = -5;
    if (how == insertion::subscript) return &t[key];
    const auto result = how == insertion::insert ? t.insert({key, OTHER_VALUE}) : t.emplace(key, OTHER_VALUE);
    EXPECT_FALSE(result.second);
    return result.first == t.end() ? nullptr : &result.first->second;
}

const char* const INSERTION_NAMES[] = {"subscript", "insert", "emplace"};
std::string insertionName(const testing::TestParamInfo<insertion>& info) {
    return INSERTION_NAMES[static_cast<int>(info.param)];
}

TEST_P(ShardedTableCut, KeepsEveryEntryFoundErasedAndWalkedOnBothSides) {
    model m;
    intTable t;
    std::mt19937 random(11);
    // Keys spread over a range three times the cut, so that they land in
    // every shard; a tenth erased again on the way up.
    std::vector<int> keys(3 * CUT);
    for (size_t k = 0; k < keys.size(); ++k) keys[k] = static_cast<int>(k * 7 + 1);
    std::shuffle(keys.begin(), keys.end(), random);
    size_t next = 0;
    const auto grow = [&](size_t until) {
        while (t.size() < until) {
            insertBy(GetParam(), t, m, keys[next], static_cast<int>(next));
            ++next;
            if (next % 10 == 0) {
                const int gone = keys[next - 5];
                if (m.count(gone)) {
                    EXPECT_EQ(t.erase(gone), 1u);
                    m.erase(gone);
                }
            }
        }
    };
    grow(CUT);
    EXPECT_FALSE(t.cut());
    expectSame(t, m);
    // A reference taken before the cut still points at its entry after it.
    const int early = keys[0];
    ASSERT_TRUE(m.count(early));
    const int* address = &t.at(early);
    // Full, it is looked up and given a key it holds by every call, and
    // stays whole, its entries, count and iterators as they were.
    const intTable::iterator before = t.find(early);
    EXPECT_EQ(t.count(early), 1u);
    for (const insertion how : EVERY_INSERTION) {
        SCOPED_TRACE(INSERTION_NAMES[static_cast<int>(how)]);
        EXPECT_EQ(presentBy(how, t, early), address);
        EXPECT_FALSE(t.cut());
        EXPECT_EQ(t.size(), CUT);
    }
    EXPECT_TRUE(t.find(early) == before);
    EXPECT_EQ(before->second, m[early]);

    // The insertion that passes the cut returns an iterator into the cut
    // table, pointing at the new entry.
    const int first = keys[next++];
    if (GetParam() == insertion::subscript) {
        t[first] = -1;
    } else {
        const auto result = GetParam() == insertion::insert ? t.insert({first, -1}) : t.emplace(first, -1);
        EXPECT_TRUE(result.second);
        ASSERT_NE(result.first, t.end());
        EXPECT_EQ(result.first->first, first);
    }
    m[first] = -1;
    EXPECT_TRUE(t.cut());
    EXPECT_EQ(&t.at(early), address);
    expectSame(t, m);

    // Entries from before and after the cut erased, by key and while
    // walking; absent keys counted as such.
    grow(CUT + CUT / 2);
    EXPECT_EQ(t.erase(first), 1u);
    m.erase(first);
    EXPECT_EQ(t.erase(0), 0u);  // every key is 7k + 1
    EXPECT_EQ(t.find(0), t.end());
    EXPECT_EQ(t.count(0), 0u);
    for (auto at = t.begin(); at != t.end();) {
        if (at->first % 3 == 0) {
            m.erase(at->first);
            at = t.erase(at);
        } else {
            ++at;
        }
    }
    expectSame(t, m);
    // Erased down below the cut, it stays cut and keeps working.
    for (auto at = t.begin(); t.size() > 100;) {
        m.erase(at->first);
        at = t.erase(at);
    }
    EXPECT_TRUE(t.cut());
    expectSame(t, m);
}

INSTANTIATE_TEST_SUITE_P(EachInsertion, ShardedTableCut, testing::ValuesIn(EVERY_INSERTION), insertionName);

// Moves, swaps, copies, comparisons and clears, each between tables of
// either form: whole (a few entries) or cut (past SPLIT_ENTRIES).
struct formCase {
    const char* name;
    size_t entries;
    bool cut;
};
const formCase FORMS[] = {
    {"empty", 0, false},
    {"whole", 37, false},
    {"cut", CUT + 5, true},
};

TEST(ShardedTableForms, MoveLeavesTheSourceEmptyAndUsable) {
    for (const formCase& form : FORMS) {
        SCOPED_TRACE(form.name);
        model m;
        intTable source = filled(form.entries, m);
        EXPECT_EQ(source.cut(), form.cut);
        intTable constructed(std::move(source));
        expectSame(constructed, m);
        expectSame(source, {});
        EXPECT_FALSE(source.cut());
        EXPECT_EQ(source.begin(), source.end());
        source[5] = 6;
        expectSame(source, {{5, 6}});

        for (const formCase& into : FORMS) {
            SCOPED_TRACE(into.name);
            model old;
            intTable target = filled(into.entries, old);
            target = std::move(constructed);
            expectSame(target, m);
            expectSame(constructed, {});
            constructed = std::move(target);
        }
        expectSame(constructed, m);
    }
}

TEST(ShardedTableForms, SwapCopyAndCompareAcrossForms) {
    for (const formCase& a : FORMS) {
        for (const formCase& b : FORMS) {
            SCOPED_TRACE(std::string(a.name) + " with " + b.name);
            model ma, mb;
            intTable ta = filled(a.entries, ma), tb = filled(b.entries, mb);
            for (auto& entry : mb) entry.second = -entry.second - 1;
            for (const auto& entry : mb) tb[entry.first] = entry.second;
            ta.swap(tb);
            EXPECT_EQ(ta.cut(), b.cut);
            expectSame(ta, mb);
            expectSame(tb, ma);

            intTable copied(tb);
            expectSame(copied, ma);
            EXPECT_TRUE(copied == tb);
            copied = ta;
            expectSame(copied, mb);
            EXPECT_EQ(copied == tb, ma == mb);
            EXPECT_EQ(copied != tb, ma != mb);
            // A copy is deep: changing it leaves its source as it was.
            copied[-7] = 1;
            EXPECT_FALSE(copied == ta);
            expectSame(ta, mb);
        }
    }
}

TEST(ShardedTableForms, EqualEntriesCompareEqualWhateverTheForm) {
    model m;
    intTable cut = filled(CUT + 1, m);
    for (int k = 40; k <= static_cast<int>(CUT); ++k) cut.erase(k);
    ASSERT_TRUE(cut.cut());
    model small;
    intTable whole = filled(40, small);
    ASSERT_FALSE(whole.cut());
    EXPECT_TRUE(cut == whole);
    EXPECT_TRUE(whole == cut);
    whole[3] = 0;
    EXPECT_TRUE(cut != whole);
    EXPECT_TRUE(whole != cut);
    whole[3] = 9;
    whole.erase(39);
    whole[1000000] = 117;
    EXPECT_TRUE(cut != whole);
}

TEST(ShardedTableForms, ClearKeepsTheFormAndTheTableUsable) {
    for (const formCase& form : FORMS) {
        SCOPED_TRACE(form.name);
        model m;
        intTable t = filled(form.entries, m);
        t.clear();
        EXPECT_EQ(t.cut(), form.cut);
        expectSame(t, {});
        EXPECT_EQ(t.find(1), t.end());
        model again;
        for (int k = 0; k < 300; ++k) t[k * 5] = k, again[k * 5] = k;
        expectSame(t, again);
    }
}

// release(slice, between): between() comes before any entry goes and
// before each slice of `slice` entries; the table ends empty, whole and
// usable.
TEST(ShardedTableForms, ReleaseCallsBetweenBeforeEachSlice) {
    const size_t slices[] = {1, 7, 100, 4096};
    for (const formCase& form : FORMS) {
        for (const size_t slice : slices) {
            if (form.cut && slice == 1) continue;  // a call per entry: nothing more to see
            SCOPED_TRACE(std::string(form.name) + ", slice " + std::to_string(slice));
            model m;
            intTable t = filled(form.entries, m);
            std::vector<size_t> sizes;
            t.release(slice, [&] {
                sizes.push_back(t.size());
                return false;
            });
            ASSERT_FALSE(sizes.empty());
            EXPECT_EQ(sizes.front(), form.entries);
            size_t largestSlice = 0;
            for (size_t n = 1; n < sizes.size(); ++n) {
                ASSERT_LE(sizes[n], sizes[n - 1]);
                largestSlice = std::max(largestSlice, sizes[n - 1] - sizes[n]);
            }
            EXPECT_LE(largestSlice, slice);
            EXPECT_EQ(sizes.back(), 0u);
            EXPECT_GE(sizes.size(), form.entries / slice);
            EXPECT_FALSE(t.cut());
            expectSame(t, {});
            t[2] = 4;
            expectSame(t, {{2, 4}});
        }
    }
}

// A release that stopped() tells to stop, before its first slice or after
// a few: false, the table part emptied and whole (every entry left found
// with its value, the walk and the count agreeing) and usable, and a later
// release empties it. An empty table too is stopped, before its buckets
// are given back.
TEST(ShardedTableForms, AStoppedReleaseLeavesTheRestWholeAndUsable) {
    const size_t slice = 100;
    const struct {
        const formCase& form;
        size_t slicesBeforeStop;
    } cases[] = {{FORMS[0], 0}, {FORMS[1], 0}, {FORMS[2], 0}, {FORMS[2], 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form.name) + ", stopped after " + std::to_string(c.slicesBeforeStop) + " slices");
        model m;
        intTable t = filled(c.form.entries, m);
        size_t calls = 0;
        const bool released = t.release(slice, [&] { return calls++ == c.slicesBeforeStop; });
        EXPECT_FALSE(released);
        EXPECT_EQ(t.cut(), c.form.cut);
        model left;
        for (const auto& entry : t) left.insert(entry);
        EXPECT_GE(left.size() + c.slicesBeforeStop * slice, m.size());
        for (const auto& entry : left) EXPECT_EQ(m.at(entry.first), entry.second);
        expectSame(t, left);
        t[-1] = 7;
        left[-1] = 7;
        expectSame(t, left);
        EXPECT_TRUE(t.release(slice, [] { return false; }));
        expectSame(t, {});
    }
}

// The inverse of the multiplier that picks a key's shard: a hash of
// k * INVERSE puts every key below 2^56 in shard 0 and still spreads the
// keys over that shard's buckets.
constexpr uint64_t inverseOf(uint64_t odd) {
    uint64_t x = odd;
    for (int i = 0; i < 6; ++i) x *= 2 - odd * x;
    return x;
}
constexpr uint64_t INVERSE = inverseOf(intTable::SHARD_MULTIPLIER);
static_assert(INVERSE * intTable::SHARD_MULTIPLIER == 1, "the inverse modulo 2^64");
struct oneShardHash {
    size_t operator()(int k) const { return static_cast<size_t>(static_cast<uint64_t>(k) * INVERSE); }
};

// A set, and a table whose keys all fall in one shard, keep their entries
// across the cut too.
TEST(ShardedTableForms, ASetAndOneCrowdedShardSurviveTheCut) {
    shardedTable<std::unordered_set<int>> s;
    std::set<int> expected;
    for (int k = 0; k <= static_cast<int>(CUT) + 10; ++k) {
        if (s.size() == CUT) {
            EXPECT_FALSE(s.insert(0).second);
            EXPECT_FALSE(s.cut());
        }
        EXPECT_TRUE(s.insert(k * 2).second);
        expected.insert(k * 2);
    }
    EXPECT_FALSE(s.insert(0).second);
    EXPECT_TRUE(s.cut());
    EXPECT_EQ(std::set<int>(s.begin(), s.end()), expected);
    EXPECT_EQ(s.size(), expected.size());
    EXPECT_EQ(s.count(2 * static_cast<int>(CUT)), 1u);

    shardedTable<std::unordered_map<int, int, oneShardHash>> crowded;
    model m;
    for (int k = 0; k <= static_cast<int>(CUT) + 10; ++k) crowded[k] = -k, m[k] = -k;
    EXPECT_TRUE(crowded.cut());
    EXPECT_EQ(walked(crowded), m);
    for (int k = 0; k < 100; ++k) EXPECT_EQ(crowded.at(k), -k);
}

// An allocator that refuses every allocation once `allocationsAllowed` have
// been made (negative: none is refused), counting them in `allocationsMade`.
long allocationsAllowed = -1;
long allocationsMade = 0;

template <typename T>
struct limitedAllocator {
    using value_type = T;
    limitedAllocator() = default;
    template <typename U>
    limitedAllocator(const limitedAllocator<U>&) {}
    T* allocate(size_t n) {
        if (allocationsMade == allocationsAllowed) throw std::bad_alloc();
        ++allocationsMade;
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) { std::allocator<T>().deallocate(p, n); }
    template <typename U>
    bool operator==(const limitedAllocator<U>&) const {
        return true;
    }
    template <typename U>
    bool operator!=(const limitedAllocator<U>&) const {
        return false;
    }
};
template <typename Hash>
using limitedTable =
    shardedTable<std::unordered_map<int, int, Hash, std::equal_to<int>, limitedAllocator<std::pair<const int, int>>>>;

// The table of keys 0 .. CUT-1 (key k, value 3k), full and whole.
template <typename Hash>
limitedTable<Hash> fullLimitedTable() {
    limitedTable<Hash> t;
    for (int k = 0; k < static_cast<int>(CUT); ++k) t[k] = 3 * k;
    EXPECT_FALSE(t.cut());
    return t;
}

// Every entry of fullLimitedTable still there, once each, and no other.
template <typename Hash>
bool holdsTheFullTable(const limitedTable<Hash>& t) {
    size_t seen = 0;
    for (const auto& entry : t) {
        if (entry.first < 0 || entry.first >= static_cast<int>(CUT) || entry.second != 3 * entry.first) return false;
        ++seen;
    }
    return seen == CUT && t.size() == CUT;
}

// An allocation refused at any point of a cut (the shards' buckets, or the
// new entry's node once cut) loses no entry: the table is whole as before,
// or cut with every entry, and the insertion can be made again.
TEST(ShardedTableCutOutOfMemory, KeepsEveryEntryWhereverAnAllocationFails) {
    limitedTable<std::hash<int>> t = fullLimitedTable<std::hash<int>>();
    const int added = static_cast<int>(CUT);
    long cutAllocations = 0;
    {
        limitedTable<std::hash<int>> copy = t;
        allocationsMade = 0;
        copy[added] = -1;
        cutAllocations = allocationsMade;
        ASSERT_TRUE(copy.cut());
    }
    for (long allowed = 0; allowed < cutAllocations; ++allowed) {
        allocationsMade = 0;
        allocationsAllowed = allowed;
        EXPECT_THROW(t[added] = -1, std::bad_alloc) << "allocation " << allowed;
        allocationsAllowed = -1;
        ASSERT_TRUE(holdsTheFullTable(t)) << "allocation " << allowed << " refused";
        ASSERT_EQ(t.count(added), 0u);
    }
    t[added] = -1;
    EXPECT_TRUE(t.cut());
    EXPECT_EQ(t.size(), CUT + 1);
    EXPECT_EQ(t.at(added), -1);
    EXPECT_EQ(t.at(7), 21);
}

// A cut whose keys all fall in one shard gives that shard a bucket array
// and no other: the one array and the new entry's node, where a bucket
// array for every shard would make 256 allocations and more.
TEST(ShardedTableCutOutOfMemory, ReservesOnlyTheShardsThatGetEntries) {
    limitedTable<oneShardHash> t = fullLimitedTable<oneShardHash>();
    allocationsMade = 0;
    t[static_cast<int>(CUT)] = -1;
    EXPECT_TRUE(t.cut());
    EXPECT_LE(allocationsMade, 2);
    EXPECT_EQ(t.size(), CUT + 1);
}

}  // namespace
