// The sharded table against the standard map it stands in for: the same
// entries after every kind of change, in its small form and once cut into
// its parts, across the cut itself, its count kept, walks that visit each
// entry once, moves, swaps, copies and comparisons between the two forms,
// and a release that empties it a slice at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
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
    t.release(100, [&] { ++betweens; });
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.begin(), t.end());
    // A slice of 100 entries, and a part's buckets, between two calls.
    EXPECT_GE(betweens, 5001u / 100);
    // The erase-while-walking form a release by iterators uses.
    shardedTable<std::unordered_set<int>> s;
    for (int k = 0; k < 1000; ++k) s.insert(k);
    for (auto at = s.begin(); at != s.end();) at = s.erase(at);
    EXPECT_TRUE(s.empty());
}

// A release takes at most `slice` entries between two calls of between(),
// and so calls it at least once per slice of the entries: with many more
// entries than parts times the slice, and with slices of one and a few
// entries. A release that emptied a part, or the whole table, in one go
// meets neither.
struct releaseCase {
    const char* name;
    int entries;
    size_t slice;
};

TEST(ShardedTable, ReleasesASliceAtATime) {
    const releaseCase cases[] = {
        {"many entries per part", 100000, 100},
        {"a slice of one entry", 3000, 1},
        {"slices smaller than a part", 2000, 3},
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
        });
        largestSlice = std::max(largestSlice, before - t.size());
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(t.begin(), t.end());
        EXPECT_LE(largestSlice, c.slice);
        EXPECT_GE(betweens, (static_cast<size_t>(c.entries) + c.slice - 1) / c.slice);
    }
}

// A table stays whole below the cut, and is cut by the insertion that would
// take it past SPLIT_ENTRIES, whichever call inserts.
enum class insertion { subscript, insert, emplace };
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

std::string insertionName(const testing::TestParamInfo<insertion>& info) {
    static const char* const NAMES[] = {"subscript", "insert", "emplace"};
    return NAMES[static_cast<int>(info.param)];
}

TEST_P(ShardedTableCut, KeepsEveryEntryFoundErasedAndWalkedOnBothSides) {
    model m;
    intTable t;
    std::mt19937 random(11);
    // Keys spread over a range three times the cut, so that they land in
    // every part; a tenth erased again on the way up.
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
    // A lookup of a present key by [] inserts nothing and does not cut.
    EXPECT_EQ(t[early], m[early]);
    EXPECT_EQ(t.size(), CUT);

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

INSTANTIATE_TEST_SUITE_P(EachInsertion, ShardedTableCut,
                         testing::Values(insertion::subscript, insertion::insert, insertion::emplace), insertionName);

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
            t.release(slice, [&] { sizes.push_back(t.size()); });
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

// The inverse of the multiplier that picks a key's part: a hash of
// k * INVERSE puts every key below 2^56 in part 0 and still spreads the
// keys over that part's buckets.
constexpr uint64_t inverseOf(uint64_t odd) {
    uint64_t x = odd;
    for (int i = 0; i < 6; ++i) x *= 2 - odd * x;
    return x;
}
constexpr uint64_t INVERSE = inverseOf(0x9e3779b97f4a7c15ULL);
static_assert(INVERSE * 0x9e3779b97f4a7c15ULL == 1, "the inverse modulo 2^64");
struct onePartHash {
    size_t operator()(int k) const { return static_cast<size_t>(static_cast<uint64_t>(k) * INVERSE); }
};

// A set, and a table whose keys all fall in one part, keep their entries
// across the cut too.
TEST(ShardedTableForms, ASetAndOneCrowdedPartSurviveTheCut) {
    shardedTable<std::unordered_set<int>> s;
    std::set<int> expected;
    for (int k = 0; k <= static_cast<int>(CUT) + 10; ++k) {
        EXPECT_TRUE(s.insert(k * 2).second);
        expected.insert(k * 2);
    }
    EXPECT_FALSE(s.insert(0).second);
    EXPECT_TRUE(s.cut());
    EXPECT_EQ(std::set<int>(s.begin(), s.end()), expected);
    EXPECT_EQ(s.size(), expected.size());
    EXPECT_EQ(s.count(2 * static_cast<int>(CUT)), 1u);

    shardedTable<std::unordered_map<int, int, onePartHash>> crowded;
    model m;
    for (int k = 0; k <= static_cast<int>(CUT) + 10; ++k) crowded[k] = -k, m[k] = -k;
    EXPECT_TRUE(crowded.cut());
    EXPECT_EQ(walked(crowded), m);
    for (int k = 0; k < 100; ++k) EXPECT_EQ(crowded.at(k), -k);
}

}  // namespace
