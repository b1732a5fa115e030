// The sorted fragment DAG: its growth, its sorting and its enumeration.
//
// Both renumberings order the classes by the level (size) of their masks
// first. Size comes first because dagEnum stops at the first level that
// meets an id above fragment 0's, which is exact only when every larger
// subgraph has a larger id.
//
// Within a level they differ. sortDag's count key: a class at level i ORs
// i << 32 into its running key and subtracts the count of each of its masks (a
// class of the last level subtracts first and ORs the level count after).
// Ordered by that key alone, a class of several masks could get a smaller id
// than a class one bond larger, and the search would miss the best assembly of
// some molecules by one step, so the level comes before it; within a level it
// puts the classes of one mask before those of several. sortDagPrint's count
// key starts at 2^30 and subtracts each count before ORing the level in:
// within a level it is 2^30 minus the class's total count, so the class
// reached in more ways comes first however many masks it has. On its own that
// key already keeps the levels apart while the total stays below 2^30; past it
// the key turns negative, and the level kept in front still holds the levels
// in order.
#include "suite/graph/sorted_dag.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <map>
#include <tuple>
#include <utility>

#include "calculator/shared/occurrence_pairs.h"
#include "calculator/shared/run/run_limits.h"
#include "suite/core/canonical_ids.h"
#include "suite/core/fragment_dag.h"
#include "suite/core/globals.h"
#include "suite/core/interrupt.h"
#include "suite/core/occurrence_growth.h"
#include "suite/graph/first_enumeration.h"

namespace {

constexpr int LEVEL_SHIFT = 32;
// Where sortDagPrint's count key starts.
constexpr int64_t PRINT_KEY_START = int64_t{1} << 30;

// A class in the renumbering: the level of its masks, the count key of its
// level and its old id.
struct sortEntry {
    int64_t level = 0;
    int64_t key = 0;
    int32_t id = 0;
};

int idOrZero(const edgeMask& mask) {
    auto it = lightMaskHash.find(mask);
    return it == lightMaskHash.end() ? 0 : it->second;
}

}  // namespace

void plantShadowSeed(const lightMatching& seed) {
    dagNode node;
    node.id = SINGLE_EDGE_ID;
    dagShadow[0][seed.edges] = node;
}

void growIntoShadow(lightMatching& m, std::vector<lightMatching>& out, maskSet& seen, bool listEveryParent) {
    const size_t bonds = m.edges.count();
    if (bonds == 0) return;
    if (dagShadow.size() <= bonds) dagShadow.resize(bonds + 1);
    growByOneBond(
        m, out, seen,
        [&](const edgeMask& grown) {
            dagShadow[bonds][grown] = dagNode();
            dagShadow[bonds - 1][m.edges].children.push_back(grown);
        },
        // The ways of reaching a mask again add up in its count.
        [&](const edgeMask& grown) {
            dagNode& parent = dagShadow[bonds - 1][m.edges];
            if (listEveryParent) parent.children.push_back(grown);
            dagNode& node = dagShadow[bonds][grown];
            node.count = wrappedSum(node.count, parent.count);
        });
}

// A mask reached again stays listed under its first parent only.
void lightMatching::generateTopoComplete(std::vector<lightMatching>& out, unsigned long, maskSet& seen) {
    growIntoShadow(*this, out, seen, false);
}

bool initialEnumSort(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, bool& ok) {
    const int maxId = storedIdOfFragmentZero(state, false, false);
    dagShadow.resize(SEEDED_SHADOW_LEVELS);
    bool grew = false;
    const bool finished = enumerateFirstLevels(
        state, maxId, pairs,
        [](lightMatching& seed, std::vector<lightMatching>& cur, maskSet& seen) {
            plantShadowSeed(seed);
            seed.generateTopoComplete(cur, 0, seen);
        },
        [](lightMatching& m) { return m.canonise(); },
        [] { return enumerationLimitExceeded(lightMaskHash.size(), ENUM_MAX); }, [] { dagShadow.emplace_back(); },
        [&](lightSet& set, std::vector<lightMatching>& next, maskSet& seen) {
            return pairAndGrow(
                set, &pairs, nullptr, [&](lightMatching& m) { m.generateTopoComplete(next, 0, seen); }, nullptr, true);
        },
        grew);
    // A spent budget ends the search with the best index so far; only the
    // enumeration limit makes the result "?".
    if (!finished) {
        ok = interruptFlag;
        return false;
    }
    if (interruptFlag) return false;

    const std::clock_t started = std::clock();
    sortDag();
    dagSortTime = wrappedSum(dagSortTime, static_cast<long long>(std::clock() - started));
    return grew;
}

namespace {

// The plain sort and its pathway twin differ only in their tables; a mask the
// pathway table lacks is entered as (0, 0).
int classIdOf(const edgeMask& mask, bool print) { return print ? lightMaskHashPrint[mask].first : idOrZero(mask); }

void sortDagInto(bool print) {
    const size_t n = print ? lightKeyPrint.size() : lightKey.size();
    // One entry per old id 0 .. n; ids are handed out from 1, so entry 0
    // belongs to no class. Every class of a finished enumeration has a node;
    // an entry without one keeps level 0, its starting key and its own id,
    // so it sorts first and the renumbering stays a permutation.
    std::vector<sortEntry> table(n + 1);
    for (size_t id = 0; id <= n; ++id) {
        table[id].id = static_cast<int32_t>(id);
        if (print) table[id].key = PRINT_KEY_START;
    }
    // A class's count key after one more of its masks, of `count`; `shift`
    // is the level ORed in (on the last level, one more than that level).
    auto countKey = [print](int64_t key, int64_t shift, int32_t count, bool lastLevel) {
        const int64_t levelBits = shift << LEVEL_SHIFT;
        if (print || lastLevel) return (key - count) | levelBits;
        return (key | levelBits) - count;
    };
    auto entryOf = [&](int id) { return id >= 0 && static_cast<size_t>(id) <= n ? &table[id] : nullptr; };

    const size_t levels = dagShadow.size();
    dag.resize(levels);
    for (size_t i = 0; i + 1 < levels; ++i) {
        const auto& upper = dagShadow[i + 1];
        for (auto& [mask, node] : dagShadow[i]) {
            // A stopped run searches no further: the DAG stays part sorted.
            if (timeLimitReached()) return;
            std::vector<edgeMask> kept;
            kept.reserve(node.children.size());
            for (const edgeMask& child : node.children)
                if (upper.count(child)) kept.push_back(child);
            dagEntry& entry = dag[i][mask];
            entry.second = std::move(kept);
            entry.first = 0;
            if (i == 0) continue;
            entry.first = classIdOf(mask, print);
            if (sortEntry* t = entryOf(entry.first)) {
                t->level = static_cast<int64_t>(i);
                t->key = countKey(t->key, static_cast<int64_t>(i), node.count, false);
            }
        }
    }
    if (levels > 0) {
        for (auto& [mask, node] : dagShadow[levels - 1]) {
            if (sortEntry* t = entryOf(classIdOf(mask, print))) {
                t->level = static_cast<int64_t>(levels - 1);
                t->key = countKey(t->key, static_cast<int64_t>(levels), node.count, true);
            }
        }
    }
    dagShadow.clear();

    std::sort(table.begin(), table.end(), [](const sortEntry& a, const sortEntry& b) {
        return std::tie(a.level, a.key, a.id) < std::tie(b.level, b.key, b.id);
    });
    const std::vector<int> newId = print ? renumberPrintIdsFrom(table) : renumberPlainIdsFrom(table);
    for (dagLevel& level : dag)
        for (auto& entry : level) entry.second.first = renumberedId(newId, entry.second.first);
}

}  // namespace

void sortDag() { sortDagInto(false); }

void sortDagPrint() { sortDagInto(true); }

bool dagEnum(lightAssemblyState& state, std::vector<lightPairMatching>& pairs) {
    // Fragment 0 of a later state is the kept copy of a duplicate and always
    // has an id; a mask without one counts as 0.
    return dagEnumUpTo(state, pairs, state.fragments.empty() ? 0 : idOrZero(state.fragments[0]));
}

bool dagEnumUpTo(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, int maxId) {
    maskSet seen;
    std::vector<topoMatching> cur;
    seedFromDag(state, seen, cur);

    // The coverage of the 2-bond level and of the last level's pairs.
    std::vector<std::map<int, topoSet>> levels;
    std::vector<std::vector<edgeMask>> coverage;
    bool grew = false;
    enumerateLevels(
        cur, state.fragments.size(), maxId, levels, coverage, true, [](topoMatching& m) { return m.id; },
        [&](topoSet& set, std::vector<topoMatching>& next, std::vector<edgeMask>& levelCov, unsigned long size) {
            if (size == 2)
                grew = set.matchList(next, pairs, levelCov, seen, state.fragments, true) || grew;
            else
                grew = set.matchList(next, pairs, seen, state.fragments, true) || grew;
        },
        &pairs);
    narrowToAllCoverage(state, coverage);
    return grew;
}
