// Masks read a word at a time: their layout, order and hash, the flat mask
// set and map, and the edges that touch a subgraph.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calculator/shared/mask_set.h"
#include "calculator/shared/mask_words.h"
#include "calculator/shared/shared_state.h"
#include "tests/common/budget_between_slices.h"
#include "tests/common/test_helpers.h"

using namespace testhelpers;

namespace {

// The DAG sort's order worked out one bit at a time, to check maskLess's
// word-wise reading against: the highest differing bit decides, as between
// the masks read as unsigned numbers.
bool bitwiseLess(const edgeMask& a, const edgeMask& b) {
    for (int i = MASK_BITS - 1; i >= 0; --i)
        if (a[i] != b[i]) return b[i];
    return false;
}

edgeMask randomMask(std::mt19937_64& random, int bits) {
    edgeMask m;
    for (int k = 0; k < bits; ++k) m.set(random() % MASK_BITS);
    return m;
}

TEST(MaskWords, WordWHoldsBits64WUpward) {
    const struct {
        int bit;
        int word;
        uint64_t value;
    } cases[] = {{0, 0, 1}, {63, 0, 1ULL << 63}, {64, 1, 1}, {70, 1, 1ULL << 6}, {511, 7, 1ULL << 63}};
    for (const auto& c : cases) {
        edgeMask m;
        m.set(c.bit);
        const maskWordArray w = maskWords(m);
        for (int k = 0; k < MASK_WORDS; ++k) EXPECT_EQ(w[k], k == c.word ? c.value : 0u) << c.bit << " word " << k;
    }
}

TEST(MaskLess, AgreesWithTheBitwiseOrder) {
    const struct {
        edgeMask a, b;
    } cases[] = {{maskOf({0}), maskOf({1})},         {maskOf({1}), maskOf({0})},
                 {maskOf({63}), maskOf({64})},       {maskOf({0, 1, 2}), maskOf({3})},
                 {maskOf({5, 500}), maskOf({500})},  {maskOf({500}), maskOf({5, 500})},
                 {edgeMask(), maskOf({0})},          {maskOf({7}), maskOf({7})}};
    for (const auto& c : cases) {
        EXPECT_EQ(maskLess(c.a, c.b), bitwiseLess(c.a, c.b)) << c.a.count() << " " << c.b.count();
    }
    std::mt19937_64 random(25);
    for (int n = 0; n < 2000; ++n) {
        const edgeMask a = randomMask(random, n % 7), b = n % 3 ? randomMask(random, n % 5) : a;
        EXPECT_EQ(maskLess(a, b), bitwiseLess(a, b));
    }
}

TEST(MaskHash, EqualMasksHashEqualAndNeighboursSpread) {
    EXPECT_EQ(maskHash()(maskOf({3, 200})), maskHash()(maskOf({200, 3})));
    // Masks of one or two low bits (the common subgraphs) land in many
    // buckets of a small power-of-two table.
    std::vector<int> buckets(64, 0);
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b) ++buckets[maskHash()(maskOf({a, b})) & 63];
    int empty = 0;
    for (int n : buckets) empty += n == 0;
    EXPECT_LT(empty, 4);
}

// The flat tables' hash tells apart masks whose words differ only in their
// high bits: a plain sum of word products would give {63} and {127} one
// hash, and masks of the top byte of each word only 256 hashes.
TEST(FlatTableHash, HighBitsOfEveryWordCount) {
    using flatMaskTables::hashOf;
    EXPECT_NE(hashOf(maskOf({63})), hashOf(maskOf({127})));
    EXPECT_NE(hashOf(maskOf({63, 127})), hashOf(edgeMask()));
    std::mt19937 random(7);
    std::set<uint64_t> hashes;
    for (int n = 0; n < 2000; ++n) {
        edgeMask m;
        for (int w = 0; w < 8; ++w)
            for (int b = 56; b < 64; ++b)
                if (random() & 1) m.set(64 * w + b);
        hashes.insert(hashOf(m));
    }
    EXPECT_GT(hashes.size(), 1990u);
}

// The hash of a mask with one more bit, worked out from the mask's word sum,
// is the hash of the grown mask: the growth of occurrences files its
// extensions by it, so any difference would lose or double subgraphs. The
// bits include the first and last of a word and of the mask, and bits the
// mask already holds.
TEST(FlatTableHash, OneMoreBitFromTheWordSum) {
    using namespace flatMaskTables;
    std::mt19937_64 random(3);
    const struct {
        edgeMask mask;
        std::vector<size_t> bits;
    } cases[] = {
        {edgeMask(), {0, 63, 64, 127, 300, 511}},
        {maskOf({0, 63, 64, 511}), {0, 1, 62, 63, 64, 65, 510, 511}},
        {randomMask(random, 12), {5, 77, 200, 448, 511}},
        {randomMask(random, 40), {0, 128, 255, 256, 383, 384}},
    };
    for (const auto& c : cases) {
        const maskWordArray words = maskWords(c.mask);
        const uint64_t sum = wordSum(words);
        EXPECT_EQ(finishHash(sum), hashOf(c.mask));
        for (size_t bit : c.bits) {
            edgeMask grown = c.mask;
            grown.set(bit);
            EXPECT_EQ(hashWithBit(words, sum, bit), hashOf(grown)) << "bit " << bit;
        }
    }
    // A set told the hash finds what it was told, and the same mask added
    // without a hash is known.
    flatMaskSet set;
    edgeMask m = maskOf({3, 70});
    EXPECT_TRUE(set.insertHashed(m, hashOf(m)));
    EXPECT_FALSE(set.insert(m).second);
    EXPECT_FALSE(set.insertHashed(m, hashWithBit(maskWords(maskOf({70})), wordSum(maskWords(maskOf({70}))), 3)));
    EXPECT_EQ(set.size(), 1u);
}

TEST(ForEachSetBit, VisitsBitsInAscendingOrder) {
    std::vector<size_t> seen;
    forEachSetBit(maskOf({511, 0, 64, 63, 130}), [&](size_t bit) { seen.push_back(bit); });
    EXPECT_EQ(seen, (std::vector<size_t>{0, 63, 64, 130, 511}));
    seen.clear();
    forEachSetBit(edgeMask(), [&](size_t bit) { seen.push_back(bit); });
    EXPECT_TRUE(seen.empty());
}

TEST(FlatMaskSet, InsertsEachMaskOnceAcrossGrowth) {
    flatMaskSet set{maskOf({1}), maskOf({1}), maskOf({2, 3})};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.count(maskOf({1})), 1u);
    EXPECT_EQ(set.count(maskOf({2})), 0u);
    EXPECT_FALSE(set.insert(maskOf({2, 3})).second);
    EXPECT_TRUE(set.insert(edgeMask()).second);  // the empty mask is a mask like any other
    EXPECT_EQ(set.count(edgeMask()), 1u);

    // Thousands of masks: every one found after the table has grown many
    // times, none found that was not added.
    std::mt19937_64 random(7);
    std::vector<edgeMask> added;
    flatMaskSet many;
    for (int n = 0; n < 5000; ++n) {
        const edgeMask m = randomMask(random, 1 + n % 6);
        const bool isNew = many.insert(m).second;
        bool before = false;
        for (const edgeMask& a : added) before = before || a == m;
        if (!before) added.push_back(m);
        EXPECT_EQ(isNew, !before);
        if (n % 500 == 0) {
            const flatMaskSet copy = many;
            EXPECT_EQ(copy.size(), many.size());
        }
    }
    EXPECT_EQ(many.size(), added.size());
    for (const edgeMask& m : added) EXPECT_EQ(many.count(m), 1u);
    EXPECT_EQ(many.count(maskOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})), 0u);
    many.clear();
    EXPECT_TRUE(many.empty());
    EXPECT_EQ(many.count(added[0]), 0u);
}

TEST(FlatMaskMap, AgreesWithAnOrderedMapAcrossGrowth) {
    flatMaskMap<int> small{{maskOf({1}), 4}, {maskOf({1}), 9}, {maskOf({2, 3}), 5}};
    EXPECT_EQ(small.size(), 2u);
    EXPECT_EQ(small.at(maskOf({1})), 4);  // the first value of a mask is kept
    EXPECT_EQ(small.count(maskOf({2})), 0u);
    EXPECT_TRUE(small.find(maskOf({2})) == small.end());
    EXPECT_THROW(small.at(maskOf({2})), std::out_of_range);
    EXPECT_FALSE(small.emplace(maskOf({2, 3}), 7).second);
    EXPECT_EQ(small[maskOf({2, 3})], 5);
    EXPECT_EQ(small[edgeMask()], 0);  // [] adds a missing mask with a value of 0
    EXPECT_EQ(small.size(), 3u);
    const flatMaskMap<int> empty;
    EXPECT_TRUE(empty.find(maskOf({1})) == empty.end());
    EXPECT_TRUE(empty.begin() == empty.end());

    // Thousands of masks, with values changed through find and []: after
    // many growths every mask holds its last value, and a walk meets each
    // entry exactly once.
    std::mt19937_64 random(11);
    std::map<edgeMask, std::pair<int, int>, bool (*)(const edgeMask&, const edgeMask&)> expected(maskLess);
    flatMaskMap<std::pair<int, int>> many;
    for (int n = 0; n < 5000; ++n) {
        const edgeMask m = randomMask(random, 1 + n % 6);
        const bool isNew = expected.emplace(m, std::make_pair(n, 1)).second;
        EXPECT_EQ(many.emplace(m, std::make_pair(n, 1)).second, isNew);
        if (!isNew) {
            ++expected.at(m).second;
            ++many.find(m)->second.second;
        }
        if (n % 7 == 0) many[m].first = expected.at(m).first = -n;
    }
    EXPECT_EQ(many.size(), expected.size());
    for (const auto& [mask, value] : expected) EXPECT_EQ(many.at(mask), value);
    size_t walked = 0;
    for (auto& entry : many) {
        ++walked;
        EXPECT_EQ(entry.second, expected.at(entry.first));
        entry.second.first = 0;
    }
    EXPECT_EQ(walked, expected.size());
    for (const auto& [mask, value] : expected) EXPECT_EQ(many.at(mask).first, 0);
    many.clear();
    EXPECT_TRUE(many.empty());
    EXPECT_EQ(many.count(expected.begin()->first), 0u);
}

// A value that counts its live copies and checks that it is alive whenever
// it is read, copied or destroyed: a slot read before it is built, or built
// or destroyed twice, shows as a wrong count or a failed check.
struct countedValue {
    static int alive;
    static constexpr uint32_t LIVE = 0x600dcafe;
    std::string text;  // owns heap storage, so a double destroy shows under the sanitizers
    uint32_t mark = LIVE;

    countedValue() : text("zero") { ++alive; }
    explicit countedValue(int n) : text(std::to_string(n)) { ++alive; }
    countedValue(const countedValue& o) : text(o.checked()) { ++alive; }
    countedValue(countedValue&& o) noexcept : text(std::move(o.text)) {
        EXPECT_EQ(o.mark, LIVE);
        ++alive;
    }
    countedValue& operator=(const countedValue& o) {
        text = o.checked();
        return *this;
    }
    ~countedValue() {
        EXPECT_EQ(mark, LIVE);
        mark = 0;
        --alive;
    }
    const std::string& checked() const {
        EXPECT_EQ(mark, LIVE);
        return text;
    }
};
int countedValue::alive = 0;

// Tables that keep their storage across clears, pass it on when they are
// destroyed and build a slot only when it is tagged: after every step the
// entries are exactly those added since the last clear (none left over from
// storage an earlier table used), each value as it was stored, and no value
// outlives its table. The steps grow a table far, clear or destroy it, and
// use the storage again for a few entries or for many.
TEST(FlatTables, StorageKeptAcrossClearsAndTablesHoldsOnlyNewEntries) {
    const struct {
        const char* what;
        std::vector<int> rounds;  // entries of each round; a table is cleared (or replaced) between rounds
        bool replace;             // a new table for each round instead of a clear
    } cases[] = {
        {"cleared, then as large again", {3000, 3000}, false},
        {"cleared, then a few, then many", {3000, 5, 0, 2000, 1}, false},
        {"replaced, then as large again", {3000, 3000}, true},
        {"replaced, then a few, then many", {3000, 5, 0, 2000, 1}, true},
        {"small tables one after another", {1, 2, 3, 40, 41}, true},
    };
    std::mt19937_64 random(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(countedValue::alive, 0);
        {
            auto map = std::make_unique<flatMaskMap<countedValue>>();
            auto set = std::make_unique<flatMaskSet>();
            std::vector<edgeMask> before;
            for (int entries : c.rounds) {
                if (c.replace) {
                    map = std::make_unique<flatMaskMap<countedValue>>();
                    set = std::make_unique<flatMaskSet>();
                } else {
                    map->clear();
                    set->clear();
                }
                EXPECT_EQ(countedValue::alive, 0);
                std::map<edgeMask, int, bool (*)(const edgeMask&, const edgeMask&)> expected(maskLess);
                for (int n = 0; n < entries; ++n) {
                    const edgeMask m = randomMask(random, 1 + n % 5);
                    if (expected.emplace(m, n).second) {
                        EXPECT_TRUE(map->emplace(m, countedValue(n)).second);
                        EXPECT_TRUE(set->insert(m).second);
                    }
                }
                EXPECT_EQ(map->size(), expected.size());
                EXPECT_EQ(set->size(), expected.size());
                EXPECT_EQ(countedValue::alive, static_cast<int>(expected.size()));
                for (const edgeMask& m : before) {
                    if (expected.count(m)) continue;
                    EXPECT_EQ(map->count(m), 0u);
                    EXPECT_EQ(set->count(m), 0u);
                }
                size_t walked = 0;
                for (const auto& entry : *map) {
                    ++walked;
                    EXPECT_EQ(entry.second.checked(), std::to_string(expected.at(entry.first)));
                }
                EXPECT_EQ(walked, expected.size());
                // Copies, and a copy assigned over a table of another size
                // and over one of its own size, hold the same entries.
                flatMaskMap<countedValue> copy = *map, other;
                other.emplace(edgeMask(), countedValue(-1));
                other = copy;
                copy = *map;
                for (const flatMaskMap<countedValue>* t : {&copy, &other}) {
                    EXPECT_EQ(t->size(), expected.size());
                    for (const auto& [mask, n] : expected) EXPECT_EQ(t->at(mask).checked(), std::to_string(n));
                }
                const flatMaskMap<countedValue> moved = std::move(copy);
                EXPECT_EQ(moved.size(), expected.size());
                before.clear();
                for (const auto& entry : expected) before.push_back(entry.first);
            }
        }
        EXPECT_EQ(countedValue::alive, 0);
    }
}

// A mask of its own for every number: bit 7b for each bit b of `n`.
edgeMask maskOfNumber(int n) {
    edgeMask m;
    for (int b = 0; n >> b; ++b)
        if ((n >> b) & 1) m.set(7 * b);
    return m;
}

// A growth in a search with a budget, the budget spent before the growth,
// while it copies the entries, or not at all, and in a search without one:
// a stopped growth leaves the table in its storage (no entry moved), every
// entry findable with its value and no value lost or left over in the
// storage given back; the search's own stop is set, so its next safe point
// stops it. The stopped table takes entries past its mark until it is
// STOPPED_GROWTH_EIGHTHS full, and then grows whatever the budget.
TEST(FlatTables, AGrowthABudgetStopsLeavesTheTableWholeAndStopsTheSearch) {
    using mapTable = flatMaskTables::slotTable<std::pair<edgeMask, countedValue>, 3>;
    // At least two slices of entries to copy, so that a budget can be spent
    // between them; the tags are cleared in one.
    const size_t least = 2 * flatMaskTables::GROW_ENTRIES_PER_POLL;
    const budgetedWorkCase cases[] = {
        {"a budget spent before the growth", true, 0, false},
        {"a budget spent while the entries are copied", true, 2, false},
        {"a budget left", true, 1000000, true},
        {"no budget", false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(countedValue::alive, 0);
        {
            mapTable table;
            int n = 0;
            const auto add = [&] {
                table.emplace(maskOfNumber(n), maskOfNumber(n), countedValue(n));
                ++n;
            };
            const auto expectWhole = [&] {
                ASSERT_EQ(table.size(), static_cast<size_t>(n));
                EXPECT_EQ(countedValue::alive, n);
                for (int k = 0; k < n; ++k) {
                    const size_t at = table.held(maskOfNumber(k));
                    ASSERT_LT(at, table.capacity()) << k;
                    EXPECT_EQ(table.slot(at).second.checked(), std::to_string(k));
                }
            };
            // Up to the mark: the next new entry grows the table.
            while (table.capacity() < least || 4 * (table.size() + 1) <= 3 * table.capacity()) add();
            const size_t capacity = table.capacity();
            const countedValue* const first = &table.slot(table.held(maskOfNumber(0))).second;
            const std::unique_ptr<budgetSpentAfterChecks> budget = budgetOf(c);
            add();
            expectWhole();
            EXPECT_EQ(table.capacity(), c.toItsEnd ? 2 * capacity : capacity)
                << (c.toItsEnd ? "the growth did not go to its end" : "the spent budget did not stop the growth");
            EXPECT_EQ(&table.slot(table.held(maskOfNumber(0))).second == first, !c.toItsEnd);
            if (!budget) continue;
            EXPECT_EQ(budget->stopped(), !c.toItsEnd);
            EXPECT_EQ(budget->stopsAtNextSafePoint(), !c.toItsEnd);
            if (c.toItsEnd) continue;
            // Up to the mark of the storage it kept: a table that grew after
            // all would never reach the mark of its grown storage.
            while (8 * (table.size() + 1) <= flatMaskTables::STOPPED_GROWTH_EIGHTHS * capacity) add();
            EXPECT_EQ(table.capacity(), capacity);
            add();
            EXPECT_EQ(table.capacity(), 2 * capacity);
            expectWhole();
        }
        EXPECT_EQ(countedValue::alive, 0);
    }
}

// The same for the sets, which grow at half full: a budget spent before
// the growth keeps every mask in the storage it had.
TEST(FlatTables, ASetWhoseGrowthABudgetStoppedHoldsEveryMask) {
    flatMaskTables::slotTable<edgeMask, 2> set;
    int n = 0;
    for (; set.capacity() == 0 || 4 * (set.size() + 1) <= 2 * set.capacity(); ++n)
        set.emplace(maskOfNumber(n), maskOfNumber(n));
    const size_t capacity = set.capacity();
    const budgetSpentAfterChecks budget(0);
    // Up to the mark of the storage it has: a set that grew after all would
    // never reach the mark of its grown storage.
    for (; 8 * (set.size() + 1) <= flatMaskTables::STOPPED_GROWTH_EIGHTHS * capacity; ++n)
        EXPECT_TRUE(set.emplace(maskOfNumber(n), maskOfNumber(n)).second);
    EXPECT_EQ(set.capacity(), capacity);
    EXPECT_TRUE(budget.stopped());
    for (int k = 0; k < n; ++k) EXPECT_EQ(set.slot(set.held(maskOfNumber(k))), maskOfNumber(k)) << k;
    EXPECT_EQ(set.held(maskOfNumber(n)), set.capacity());
}

TEST(EdgesTouching, AtomsAndEdgesOfAPath) {
    // Path 0-1-2-3 and a branch 1-4: edges 0 = (0,1), 1 = (1,2), 2 = (1,4), 3 = (2,3).
    installSearchGraph(graphFromEdges("C C C C C", {{0, 1}, {1, 2}, {2, 3}, {1, 4}}));
    ASSERT_EQ(univEdgeList.size(), 4u);
    ASSERT_EQ(univEdgeList[2].second, 4);
    const struct {
        edgeMask in, atoms, edges;
    } cases[] = {
        {maskOf({0}), maskOf({0}), maskOf({0, 1, 2})},
        {maskOf({3}), maskOf({3}), maskOf({1, 3})},
        {maskOf({0, 3}), maskOf({0, 3}), maskOf({0, 1, 2, 3})},
        {edgeMask(), edgeMask(), edgeMask()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(edgesTouchingEdges(c.in), c.edges) << c.in;
        // Read as atoms: atom 0 has edge 0 only, atom 3 edge 3 only.
        EXPECT_EQ(edgesTouchingAtoms(c.in), c.atoms) << c.in;
    }
}

}  // namespace
