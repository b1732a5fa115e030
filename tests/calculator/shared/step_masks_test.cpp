// The masks of a pathway's steps against a model written apart: a row of
// masks per class slot, as long as the last class of that slot walked says
// (its mask count + 1), filled from every mask of the table whose position
// fits, the last one walked winning; a position outside reads as the empty
// mask. The writers' table keeps only the positions the steps name, and
// must read the same at every one of them. And the slot the writers give a
// class id in each program's numbering.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "calculator/shared/step_masks.h"

namespace {

struct record {
    std::vector<int> key;  // key[0]: the class id of the step's kept copy
    uint64_t left = 0, right = 0;
};
// (class id, (id, mask count)) and (mask, (id, ordinal)), walked in order.
using classList = std::vector<std::pair<int, std::pair<int, int>>>;
using maskList = std::vector<std::pair<edgeMask, std::pair<int, int>>>;

edgeMask maskOf(int bit) {
    edgeMask m;
    m.set(static_cast<size_t>(bit));
    return m;
}

edgeMask modelMask(size_t slots, const classList& classes, const maskList& masks, int (*slotOf)(int), long long slot,
                   uint64_t ordinal) {
    if (slot < 0 || slot >= static_cast<long long>(slots)) return edgeMask();
    std::map<long long, std::vector<edgeMask>> rows;
    for (const auto& c : classes)
        if (slotOf(c.second.first) == slot && c.second.second >= 0) rows[slot].assign(c.second.second + 1, edgeMask());
    for (const auto& m : masks)
        if (slotOf(m.second.first) == slot && m.second.second >= 0 &&
            static_cast<size_t>(m.second.second) < rows[slot].size())
            rows[slot][m.second.second] = m.first;
    return ordinal < rows[slot].size() ? rows[slot][ordinal] : edgeMask();
}

int identity(int id) { return id; }
// The suite's crystal approximation indexes by magnitude: -3 and 3 share a slot.
int magnitude(int id) { return id < 0 ? -id : id; }

void expectModel(size_t slots, const std::vector<record>& steps, const classList& classes, const maskList& masks,
                 int (*slotOf)(int)) {
    std::vector<const record*> chain{nullptr};
    for (const record& r : steps) chain.push_back(&r);
    std::vector<long long> stepSlots;
    for (size_t i = 1; i < chain.size(); ++i)
        stepSlots.push_back(chain[i]->key.empty() ? -1 : slotOf(chain[i]->key[0]));
    const stepMaskTable table = stepClassMasks(slots, stepOrdinalsOf(chain, stepSlots), classes, masks, slotOf);
    for (size_t i = 1; i < chain.size(); ++i) {
        for (uint64_t ordinal : {chain[i]->left, chain[i]->right}) {
            EXPECT_EQ(stepMaskAt(table, stepSlots[i - 1], ordinal),
                      modelMask(slots, classes, masks, slotOf, stepSlots[i - 1], ordinal))
                << "step " << i << " slot " << stepSlots[i - 1] << " ordinal " << ordinal;
        }
    }
}

// The writers' slot of a class id, at the edges of each numbering: 0, the
// first id, a negative id and the ids farthest from 0.
TEST(ClassSlots, AsEachProgramNumbersItsClasses) {
    constexpr int MOST = std::numeric_limits<int>::max(), LEAST = std::numeric_limits<int>::min();
    const struct {
        idIndexing indexing;
        int id;
        long long slot;
    } cases[] = {
        {idIndexing::fromZero, 0, 0},
        {idIndexing::fromZero, 3, 3},
        {idIndexing::fromZero, -2, -2},
        {idIndexing::fromOne, 0, -1},
        {idIndexing::fromOne, 1, 1},
        {idIndexing::fromOne, -2, -1},
        {idIndexing::fromOne, MOST, MOST},
        {idIndexing::magnitudeFromOne, 0, -1},
        {idIndexing::magnitudeFromOne, 1, 1},
        {idIndexing::magnitudeFromOne, -2, 2},
        {idIndexing::magnitudeFromOne, LEAST, -static_cast<long long>(LEAST)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classSlots{c.indexing}(c.id), c.slot) << static_cast<int>(c.indexing) << " " << c.id;
}

TEST(StepMasks, MatchTheModel) {
    struct stepCase {
        const char* what;
        size_t slots;
        std::vector<record> steps;
        classList classes;
        maskList masks;
        int (*slotOf)(int);
    };
    const stepCase cases[] = {
        {"two steps of one class", 4, {{{2}, 0, 1}, {{2}, 2, 0}}, {{7, {2, 2}}},
         {{maskOf(0), {2, 0}}, {maskOf(1), {2, 1}}, {maskOf(2), {2, 2}}}, identity},
        {"an ordinal past the class's count", 4, {{{1}, 0, 5}}, {{7, {1, 1}}},
         {{maskOf(3), {1, 0}}, {maskOf(4), {1, 5}}}, identity},
        {"a class outside the table, a step without key", 2, {{{5}, 0, 0}, {{}, 0, 1}}, {{1, {5, 3}}},
         {{maskOf(3), {5, 0}}}, identity},
        {"a position no mask fills", 3, {{{1}, 1, 2}}, {{1, {1, 2}}}, {{maskOf(6), {1, 0}}}, identity},
        {"two masks at one position: the last walked", 3, {{{1}, 0, 0}}, {{1, {1, 0}}},
         {{maskOf(1), {1, 0}}, {maskOf(2), {1, 0}}}, identity},
        {"two classes of one slot: the last walked sets the length", 4, {{{3}, 0, 2}}, {{1, {-3, 5}}, {2, {3, 0}}},
         {{maskOf(1), {3, 0}}, {maskOf(2), {-3, 2}}}, magnitude},
        {"negative ordinals and counts", 3, {{{1}, 0, 1}}, {{1, {1, -1}}, {2, {1, 1}}},
         {{maskOf(1), {1, -1}}, {maskOf(2), {1, 1}}}, identity},
        {"no steps", 3, {}, {{1, {1, 1}}}, {{maskOf(1), {1, 0}}}, identity},
    };
    for (const stepCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectModel(c.slots, c.steps, c.classes, c.masks, c.slotOf);
    }
}

TEST(StepMasks, MatchTheModelOnRandomTables) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const size_t slots = 1 + random() % 6;
        classList classes;
        maskList masks;
        for (int c = 0, n = random() % 8; c < n; ++c)
            classes.push_back({c, {static_cast<int>(random() % 9) - 3, static_cast<int>(random() % 5) - 1}});
        for (int m = 0, n = random() % 30; m < n; ++m)
            masks.push_back({maskOf(random() % 512), {static_cast<int>(random() % 9) - 3, static_cast<int>(random() % 6) - 1}});
        std::vector<record> steps;
        for (int s = 0, n = random() % 5; s < n; ++s)
            steps.push_back({{static_cast<int>(random() % 9) - 3}, random() % 6, random() % 6});
        expectModel(slots, steps, classes, masks, round % 2 ? magnitude : identity);
    }
}

}  // namespace

// ---- The masks kept for the best road ----

namespace {

// The first entry of `mask` in the table, as a table keyed by mask holds it.
const std::pair<int, int>* entryIn(const maskList& masks, const edgeMask& mask) {
    for (const auto& m : masks)
        if (m.first == mask) return &m.second;
    return nullptr;
}

// stepMasksOf over `kept` (pairs of masks, one kept step each) reads what
// the walk model reads at every copy of every step.
void expectKeptModel(size_t slots, const std::vector<record>& steps, const std::vector<std::pair<edgeMask, edgeMask>>& kept,
                     const classList& classes, const maskList& masks, int (*slotOf)(int)) {
    std::vector<const record*> chain{nullptr};
    for (const record& r : steps) chain.push_back(&r);
    std::vector<long long> stepSlots;
    for (size_t i = 1; i < chain.size(); ++i)
        stepSlots.push_back(chain[i]->key.empty() ? -1 : slotOf(chain[i]->key[0]));
    keptRoad<record> road;
    for (const auto& k : kept) road.steps.push_back({nullptr, k.first, k.second});
    const std::vector<edgeMask> found = stepMasksOf(slots, stepOrdinalsOf(chain, stepSlots), road, classes, masks, slotOf,
                                                    [&](const edgeMask& m) { return entryIn(masks, m); });
    ASSERT_EQ(found.size(), 2 * steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(found[2 * i], modelMask(slots, classes, masks, slotOf, stepSlots[i], steps[i].left)) << "step " << i;
        EXPECT_EQ(found[2 * i + 1], modelMask(slots, classes, masks, slotOf, stepSlots[i], steps[i].right)) << "step " << i;
    }
}

TEST(StepMasksOf, MatchTheModel) {
    struct keptCase {
        const char* what;
        size_t slots;
        std::vector<record> steps;
        std::vector<std::pair<edgeMask, edgeMask>> kept;
        classList classes;
        maskList masks;
        int (*slotOf)(int);
    };
    const keptCase cases[] = {
        {"every copy kept", 4, {{{2}, 1, 2}, {{1}, 1, 1}}, {{maskOf(0), maskOf(1)}, {maskOf(3), maskOf(3)}},
         {{7, {2, 2}}, {8, {1, 1}}}, {{maskOf(0), {2, 1}}, {maskOf(1), {2, 2}}, {maskOf(3), {1, 1}}}, identity},
        {"nothing kept: the walk", 4, {{{2}, 1, 2}}, {}, {{7, {2, 2}}}, {{maskOf(0), {2, 1}}, {maskOf(1), {2, 2}}},
         identity},
        {"one copy kept, the other walked", 4, {{{2}, 2, 1}}, {{maskOf(1), maskOf(9)}}, {{7, {2, 2}}},
         {{maskOf(0), {2, 1}}, {maskOf(1), {2, 2}}}, identity},
        {"a kept mask of another class", 4, {{{2}, 1, 1}}, {{maskOf(5), maskOf(5)}}, {{7, {2, 1}}, {8, {3, 1}}},
         {{maskOf(0), {2, 1}}, {maskOf(5), {3, 1}}}, identity},
        {"an ordinal past the class's count", 4, {{{1}, 1, 5}}, {{maskOf(3), maskOf(3)}}, {{7, {1, 1}}},
         {{maskOf(3), {1, 1}}}, identity},
        {"a class outside the table, a step without key", 2, {{{5}, 1, 1}, {{}, 1, 1}}, {{maskOf(3), maskOf(3)}},
         {{1, {5, 1}}}, {{maskOf(3), {5, 1}}}, identity},
        {"a kept mask without an entry, a negative id of the positive writer", 4, {{{-2}, 1, 1}, {{2}, 1, 1}},
         {{maskOf(4), maskOf(6)}}, {{1, {-2, 1}}, {2, {2, 1}}}, {{maskOf(6), {-2, 1}}, {maskOf(7), {2, 1}}},
         [](int id) { return id > 0 ? id : -1; }},
        {"two classes of one slot, each of its own positions", 4, {{{3}, 1, 2}, {{-3}, 2, 3}},
         {{maskOf(1), maskOf(2)}}, {{1, {-3, 2}}, {2, {3, 2}}}, {{maskOf(1), {-3, 1}}, {maskOf(2), {3, 2}}}, magnitude},
        {"two kept masks at one position: the walk decides", 3, {{{1}, 1, 1}}, {{maskOf(1), maskOf(2)}},
         {{1, {1, 1}}}, {{maskOf(1), {1, 1}}, {maskOf(2), {1, 1}}}, identity},
        {"ordinal 0, which no mask holds", 3, {{{1}, 0, 1}}, {{maskOf(1), maskOf(1)}}, {{1, {1, 1}}},
         {{maskOf(1), {1, 1}}}, identity},
        {"no steps", 3, {}, {{maskOf(1), maskOf(1)}}, {{1, {1, 1}}}, {{maskOf(1), {1, 1}}}, identity},
    };
    for (const keptCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectKeptModel(c.slots, c.steps, c.kept, c.classes, c.masks, c.slotOf);
    }
}

// Tables as the canonisation leaves them (a slot per class, ids of either
// sign, every mask of a class the next ordinal) and roads kept from their
// masks, from masks of no entry and from other classes.
TEST(StepMasksOf, MatchTheModelOnCanonisedTables) {
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        const bool signs = round % 2;
        classList classes;
        maskList masks;
        const int classCount = 1 + static_cast<int>(random() % 6);
        std::vector<int> ids, counts(classCount, 0);
        for (int c = 0; c < classCount; ++c) ids.push_back(signs && random() % 2 ? ~c : c + 1);
        std::vector<int> bits(512);
        for (int b = 0; b < 512; ++b) bits[b] = b;
        std::shuffle(bits.begin(), bits.end(), random);
        const int maskCount = static_cast<int>(random() % 25);
        for (int m = 0; m < maskCount; ++m) {
            const int c = static_cast<int>(random() % classCount);
            masks.push_back({maskOf(bits[m]), {ids[c], ++counts[c]}});
        }
        for (int c = 0; c < classCount; ++c) classes.push_back({c, {ids[c], counts[c]}});
        std::shuffle(classes.begin(), classes.end(), random);
        std::shuffle(masks.begin(), masks.end(), random);
        const auto anyMask = [&] {
            return random() % 4 == 0 || masks.empty() ? maskOf(bits[500 + random() % 12]) : masks[random() % masks.size()].first;
        };
        std::vector<std::pair<edgeMask, edgeMask>> kept;
        for (int k = 0, n = static_cast<int>(random() % 6); k < n; ++k) kept.push_back({anyMask(), anyMask()});
        std::vector<record> steps;
        for (int s = 0, n = static_cast<int>(random() % 6); s < n; ++s) {
            record r;
            if (random() % 8) r.key = {random() % 8 ? ids[random() % classCount] : 40};
            r.left = random() % 7;
            r.right = random() % 7;
            steps.push_back(r);
        }
        expectKeptModel(classCount + 1, steps, kept, classes, masks, signs ? magnitude : [](int id) { return id > 0 ? id : -1; });
    }
}

}  // namespace
