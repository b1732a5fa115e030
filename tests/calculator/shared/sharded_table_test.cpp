// The sharded table against the standard map it stands in for: the same
// entries after every kind of change, its count kept, walks that visit each
// entry once, and a release that empties it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calculator/shared/id_vector_hash.h"
#include "calculator/shared/sharded_table.h"

namespace {

using table = shardedTable<std::unordered_map<std::vector<int>, int, idVectorHash>>;

std::map<std::vector<int>, int> walked(const table& t) {
    std::map<std::vector<int>, int> seen;
    size_t visits = 0;
    for (const auto& entry : t) {
        seen[entry.first] = entry.second;
        ++visits;
    }
    EXPECT_EQ(visits, seen.size());
    return seen;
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

}  // namespace
