// The topological fragment DAG and its enumerations.
#include "suite/unreached/topological_dag.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <tuple>
#include <unordered_map>

#include "calculator/shared/occurrence_pairs.h"
#include "calculator/shared/subgraph_extraction.h"
#include "suite/core/canonical_ids.h"
#include "suite/core/fragment_dag.h"
#include "suite/core/globals.h"
#include "suite/core/occurrence_growth.h"

namespace {

// A sort key holds the level from bit 32 up and a count part in the low 32 bits. The count part
// starts at 2^30 and drops by each node's path count, so within a level the classes reached by
// more growth paths sort first.
constexpr int64_t KEY_BASE = int64_t(1) << 30;
constexpr int LEVEL_SHIFT = 32;
constexpr int64_t LOW_BITS = (int64_t(1) << LEVEL_SHIFT) - 1;

// Path counts grow with the number of growth paths; they stop at the largest
// int instead of overflowing.
int32_t saturatedSum(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

// mask -> ((id, index in its valid set), covered by a larger grown occurrence)
using occurrenceTable = std::unordered_map<edgeMask, std::pair<std::pair<int, int>, bool>>;

// The pairing flags of a valid set; forbidden members never pair. At level
// 1 the flagged copies are ORed into `coverage` (when given).
template <typename Set>
std::vector<bool> pairingFlags(const Set& set, const maskSet* forbidden, std::vector<edgeMask>* coverage) {
    // A member is flagged once it coexists with any allowed partner. Each unordered pair is
    // checked once, so the work grows with the square of the set's size.
    std::vector<bool> flags(set.members.size(), false);
    auto allowed = [&](const edgeMask& m) { return !forbidden || forbidden->count(m) == 0; };
    for (size_t f = 0; f < set.members.size(); ++f) {
        if (!allowed(set.members[f].edges)) continue;
        for (size_t j = f + 1; j < set.members.size(); ++j) {
            if (!allowed(set.members[j].edges) || !coexist(set.members[f], set.members[j])) continue;
            flags[f] = flags[j] = true;
            if (coverage) {
                (*coverage)[set.members[f].fragment] |= set.members[f].edges;
                (*coverage)[set.members[j].fragment] |= set.members[j].edges;
            }
        }
    }
    return flags;
}

void enterOccurrence(occurrenceTable& table, const edgeMask& mask, int index) {
    // The first entry of a mask wins: later calls keep its id, index and covered flag.
    if (table.count(mask)) return;
    // canonise takes a non-const reference, so it gets a copy and the table key stays the mask as
    // given.
    edgeMask key = mask;
    table.emplace(mask, std::make_pair(std::make_pair(canonise(key), index), false));
}

// Every valid set of every level, by id (a class lies on one level only).
template <typename Set>
std::unordered_map<int, Set> validSetsOf(std::vector<std::unordered_map<int, Set>>& levels) {
    std::unordered_map<int, Set> valid;
    for (auto& level : levels)
        for (auto& [id, set] : level)
            if (set.isValid()) valid[id] = set;
    return valid;
}

// Groups the uncovered (maximal) occurrences by class: two or more give
// their coexisting pairs, one gives a single.
template <typename Set, typename Single>
void maximalCandidates(const occurrenceTable& table, std::unordered_map<int, Set>& validSets, size_t fragmentCount,
                       std::vector<lightPairMatching>& pairs, std::vector<lightMatching>& singles, Single single) {
    std::unordered_map<int, Set> groups;
    for (const auto& [mask, entry] : table) {
        // Covered entries never become candidates; every parent the enumerations enter is covered,
        // so the member index a parent carries is never read.
        if (entry.second) continue;
        auto set = validSets.find(entry.first.first);
        // The stored index is a position in the member list of the class's valid set. An entry
        // whose class is not valid, or whose index is out of range, is skipped.
        if (set == validSets.end() || entry.first.second < 0 ||
            static_cast<size_t>(entry.first.second) >= set->second.members.size())
            continue;
        auto m = set->second.members[entry.first.second];
        fileOccurrence(groups, entry.first.first, m, m.edges.count(), fragmentCount);
    }
    for (auto& [id, set] : groups) {
        // Two or more maximal occurrences of a class give pairs through matchList; a lone one
        // becomes a single through `single`.
        if (set.members.size() >= 2)
            set.matchList(pairs);
        else if (set.members.size() == 1)
            singles.push_back(single(set.members.front()));
    }
}

}  // namespace

void lightMatching::generateTopoReversible(std::vector<lightMatching>& out, unsigned long, maskSet& seen) {
    const size_t bonds = edges.count();
    // A mask with no bonds has no level in dagShadow.
    if (bonds == 0) return;
    // The level for grown masks exists before either handler writes to dagShadow[bonds].
    if (dagShadow.size() <= bonds) dagShadow.resize(bonds + 1);
    auto link = [&](const edgeMask& grown) {
        // Links both ways: a child of this mask one level down, and a parent of the grown mask.
        dagShadow[bonds - 1][edges].children.push_back(grown);
        dagShadow[bonds][grown].parents.push_back(edges);
    };
    growByOneBond(
        *this, out, seen,
        [&](const edgeMask& grown) {
            // This handler starts the grown mask with a fresh node before linking it.
            dagShadow[bonds][grown] = dagNode();
            link(grown);
        },
        [&](const edgeMask& grown) {
            dagNode& node = dagShadow[bonds][grown];
            // The grown node's count gains this mask's path count, so a mask reached from several
            // parents counts the paths to it. The sum stops at INT32_MAX.
            node.count = saturatedSum(node.count, dagShadow[bonds - 1][edges].count);
            link(grown);
        });
}

void topoMatching::generateTopo(std::vector<topoMatching>& out, maskSet& seen, edgeMask& allowed) {
    const size_t bonds = edges.count();
    // Nothing is produced for an empty mask or when dagTopo has no level for its grown masks.
    if (bonds == 0 || dagTopo.size() <= bonds) return;
    auto node = dagTopo[bonds - 1].find(edges);
    if (node == dagTopo[bonds - 1].end()) return;
    for (const edgeMask& child : node->second.children) {
        // Children with bonds outside `allowed` (the host fragment), or already produced in this
        // enumeration, are skipped.
        if ((child & ~allowed).any() || !seen.insert(child).second) continue;
        auto childNode = dagTopo[bonds].find(child);
        // A child missing from its dagTopo level gets id 0.
        out.push_back(topoMatching{child, childNode == dagTopo[bonds].end() ? 0 : childNode->second.id, fragment});
    }
}

int topologicalEnumSort(lightAssemblyState& state, std::vector<lightPairMatching>& pairs,
                        std::vector<lightMatching>& singles) {
    const size_t fragmentCount = state.fragments.size();
    // Levels 0 and 1 exist before seeding; dagShadow is cleared at the end of each run.
    dagShadow.resize(2);
    maskSet seen;
    std::vector<lightMatching> list;
    forEachSeed(state, [&](lightMatching& seed) {
        dagNode node;
        node.id = -1;
        dagShadow[0][seed.edges] = node;
        seed.generateTopoReversible(list, 0, seen);
    });
    occurrenceTable table;
    std::vector<std::unordered_map<int, lightSet>> levels;
    std::vector<std::vector<edgeMask>> coverage;
    const levelLoopEnd end = enumerateLevels(
        list, fragmentCount, INT_MAX, levels, coverage, false, [](lightMatching& m) { return m.canonise(); },
        [&](lightSet& set, std::vector<lightMatching>& next, std::vector<edgeMask>&, unsigned long size) {
            const size_t level = size - 1;
            const std::vector<bool> flags = pairingFlags(set, nullptr, nullptr);
            for (size_t f = 0; f < set.members.size(); ++f) {
                if (!flags[f]) continue;
                lightMatching& occurrence = set.members[f];
                enterOccurrence(table, occurrence.edges, static_cast<int>(f));
                // A paired occurrence marks each parent covered, so only paired occurrences that
                // no larger paired occurrence grew from stay candidates: if a 3-bond mask pairs,
                // the 2-bond mask it grew from is covered.
                for (const edgeMask& parent : dagShadow[level][occurrence.edges].parents) {
                    enterOccurrence(table, parent, static_cast<int>(f));
                    table[parent].second = true;
                }
                // Only paired occurrences grow, so each next level holds growths of duplicates
                // alone.
                occurrence.generateTopoReversible(next, 0, seen);
            }
        });
    // One empty level above the last grown one, so that sortDagTopo keeps
    // the nodes of the last level.
    dagShadow.emplace_back();
    std::unordered_map<int, lightSet> validSets = validSetsOf(levels);
    const std::clock_t started = std::clock();
    sortDagTopo();
    dagShadow.clear();
    // Sort time accumulates in unsigned arithmetic, which wraps instead of overflowing a signed
    // int.
    dagSortTime = static_cast<int>(static_cast<unsigned>(dagSortTime) + static_cast<unsigned>(std::clock() - started));
    maximalCandidates(table, validSets, fragmentCount, pairs, singles, [](const lightMatching& m) { return m; });
    return end.lastSize - 1;
}

void sortDagTopo() {
    // One slot per id from 0 through lightKey.size().
    const size_t n = lightKey.size();
    struct entry {
        int64_t key;
        int32_t id;
    };
    std::vector<entry> table(n + 1);
    // Each id starts at level 0 with the full count part. Ids no node touches keep this key and
    // sort before every touched class.
    for (size_t k = 0; k <= n; ++k) table[k] = {KEY_BASE, static_cast<int32_t>(k)};
    const size_t levels = dagShadow.size();
    dagTopo.resize(levels + 1);
    // The top level of dagShadow is read only as `upper`, which is why topologicalEnumSort appends
    // an empty one.
    for (size_t i = 0; i + 1 < levels; ++i) {
        const auto& upper = dagShadow[i + 1];
        for (auto& [mask, node] : dagShadow[i]) {
            dagNode& target = dagTopo[i][mask];
            target.children.clear();
            for (const edgeMask& child : node.children)
                if (upper.count(child)) target.children.push_back(child);
            target.parents = node.parents;
            // Single-bond nodes leave the key table alone and keep whatever id they hold until
            // renumbering.
            if (i == 0) continue;
            auto found = lightMaskHash.find(mask);
            const int id = found == lightMaskHash.end() ? 0 : found->second;
            target.id = id;
            if (id < 0 || static_cast<size_t>(id) > n) continue;
            // The count part stops at 0: a borrow from the level bits would
            // move a class below the smaller sizes.
            const int64_t countPart = std::max<int64_t>(0, (table[id].key & LOW_BITS) - node.count);
            // Example: id 5, met at level 1 by two masks with counts 3 and 4, ends at (2^30 - 7) |
            // (1 << 32). Id 9 at the same level with count 10 gets (2^30 - 10) | (1 << 32) and
            // sorts before id 5.
            table[id].key = countPart | (static_cast<int64_t>(i) << LEVEL_SHIFT);
        }
    }
    // Ties on the key fall back to the old id, so the order is total.
    std::sort(table.begin(), table.end(),
              [](const entry& a, const entry& b) { return std::tie(a.key, a.id) < std::tie(b.key, b.id); });
    const std::vector<int> newId = renumberPlainIdsFrom(table);
    // Every node's id, single bonds included, is mapped to the new numbering.
    for (auto& level : dagTopo)
        for (auto& e : level) e.second.id = renumberedId(newId, e.second.id);
}

int topologicalEnumForbidden(lightAssemblyState& state, std::vector<lightPairMatching>& pairs,
                             std::vector<lightMatching>& singles, maskSet& forbidden) {
    const size_t fragmentCount = state.fragments.size();
    maskSet seen;
    occurrenceTable table;
    std::vector<topoMatching> list;
    // Without the levels of a root enumeration there is nothing to follow.
    if (dagTopo.size() >= 2) {
        const size_t edgeCount = maskedEdgeCount(univEdgeList.size());
        for (size_t j = 0; j < fragmentCount; ++j)
            for (size_t k = 0; k < edgeCount; ++k) {
                // Each bond of fragment j seeds from its single-bond node. Only 2-bond children
                // inside fragment j, and not seen yet, start the enumeration, so the first level
                // is the 2-bond level.
                if (!state.fragments[j].test(k)) continue;
                edgeMask single;
                single.set(k);
                auto node = dagTopo[0].find(single);
                if (node == dagTopo[0].end()) continue;
                for (const edgeMask& child : node->second.children) {
                    if ((child & ~state.fragments[j]).any() || !seen.insert(child).second) continue;
                    auto childNode = dagTopo[1].find(child);
                    // Ids come from dagTopo's sorted numbering, which the canon lambda passes on
                    // unchanged.
                    list.push_back(topoMatching{child, childNode == dagTopo[1].end() ? 0 : childNode->second.id,
                                                static_cast<int32_t>(j)});
                }
            }
    }
    std::vector<std::unordered_map<int, topoSet>> levels;
    std::vector<std::vector<edgeMask>> levelCoverage;
    const levelLoopEnd end = enumerateLevels(
        list, fragmentCount, INT_MAX, levels, levelCoverage, false, [](topoMatching& m) { return m.id; },
        [&](topoSet& set, std::vector<topoMatching>& next, std::vector<edgeMask>& cov, unsigned long size) {
            const size_t level = size - 1;
            // Forbidden members never pair; only the 2-bond level records coverage.
            const std::vector<bool> flags = pairingFlags(set, &forbidden, level == 1 ? &cov : nullptr);
            for (size_t f = 0; f < set.members.size(); ++f) {
                if (!flags[f]) continue;
                topoMatching& occurrence = set.members[f];
                enterOccurrence(table, occurrence.edges, static_cast<int>(f));
                if (level < dagTopo.size()) {
                    auto node = dagTopo[level].find(occurrence.edges);
                    if (node != dagTopo[level].end())
                        for (const edgeMask& parent : node->second.parents) {
                            // At the 2-bond level the single-bond parents are entered and then
                            // marked. At higher levels a parent is marked only when it was itself
                            // entered as paired.
                            if (level == 1) enterOccurrence(table, parent, static_cast<int>(f));
                            auto known = table.find(parent);
                            if (known != table.end()) known->second.second = true;
                        }
                }
                // Growth stays inside the occurrence's host fragment.
                occurrence.generateTopo(next, seen, state.fragments[occurrence.fragment]);
            }
        });
    // The 2-bond level's coverage, or one empty mask per fragment when no level was built.
    std::vector<edgeMask> coverage = levelCoverage.empty() ? std::vector<edgeMask>(fragmentCount) : levelCoverage[0];
    std::unordered_map<int, topoSet> validSets = validSetsOf(levels);
    const size_t pairsBefore = pairs.size(), singlesBefore = singles.size();
    maximalCandidates(table, validSets, fragmentCount, pairs, singles, [](const topoMatching& t) {
        lightMatching m;
        m.edges = t.edges;
        m.fragment = static_cast<unsigned long>(t.fragment);
        return m;
    });
    // The candidates keep their bonds: a copy whose bonds lie in no paired
    // 2-bond occurrence (its partners there forbidden) must not lose them
    // to the trim, or fragmenting would overlap and count savings twice.
    for (size_t k = pairsBefore; k < pairs.size(); ++k) {
        coverage[pairs[k].leftFragment] |= pairs[k].left;
        coverage[pairs[k].rightFragment] |= pairs[k].right;
    }
    for (size_t k = singlesBefore; k < singles.size(); ++k) coverage[singles[k].fragment] |= singles[k].edges;
    narrowToCoverage(state, coverage);
    return end.lastSize - 1;
}

int topologicalEnum(lightAssemblyState& state, std::vector<lightPairMatching>& pairs,
                    std::vector<lightMatching>& singles) {
    // An empty forbidden set lets every coexisting pair count.
    maskSet none;
    return topologicalEnumForbidden(state, pairs, singles, none);
}

void lightFragmentSingle(lightAssemblyState& state, lightMatching& single, lightAssemblyState& out, bool skipRest) {
    // When `out` starts empty, the single becomes its fragment 0.
    out.fragments.push_back(single.edges);
    // The single leaves its host as a set difference, like a copy in lightFragment.
    if (!skipRest && single.fragment < state.fragments.size())
        ufdsMaskConstruct(state.fragments[single.fragment] & ~single.edges, out.fragments);
    for (edgeMask& fragment : out.fragments) {
        // canonise runs on copies, so the masks in `out` stay as pushed.
        edgeMask key = fragment;
        canonise(key);
    }
    // A fragment with an id in lightMaskHash is carried over whole. One without is split into
    // connected pieces, each canonised before it is appended.
    for (size_t i = 0; i < state.fragments.size(); ++i) {
        if (i == single.fragment) continue;
        if (lightMaskHash.count(state.fragments[i])) {
            out.fragments.push_back(state.fragments[i]);
            continue;
        }
        std::vector<edgeMask> pieces;
        ufdsMaskConstruct(state.fragments[i], pieces);
        for (edgeMask& piece : pieces) {
            canonise(piece);
            out.fragments.push_back(piece);
        }
    }
}
