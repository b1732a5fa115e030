// The fragment DAG and the level-wise enumerations of duplicated subgraphs.
//
// `dag` level k maps the mask of a connected subgraph of k + 1 bonds to its
// canonical id and the masks one bond larger that were first grown from it.
// Only the first level's enumeration (initialRecEnum) builds it; because the
// growth shares one seen-set, every subgraph hangs under exactly one parent,
// and following child lists from the single edges of a fragment reaches every
// recorded subgraph inside that fragment. Later states (dagRecEnum2) read ids
// from the nodes instead of canonising, which is what makes them cheap.
//
// Canonical ids are handed out in order of first sight and smaller subgraphs
// are canonised first; dagRecEnum2 relies on this to consider only subgraphs
// whose id does not exceed that of the state's newest duplicate (fragment 0).
#include "suite/core/fragment_dag.h"

#include <algorithm>
#include <cstdint>

#include "calculator/shared/occurrence_pairs.h"
#include "calculator/shared/run/run_limits.h"
#include "suite/core/canonical_ids.h"
#include "suite/core/globals.h"
#include "suite/core/search_limits.h"

namespace {

// Levels `dag` has right after seeding: single edges and two-bond subgraphs.
constexpr size_t SEEDED_DAG_LEVELS = 2;
// Id of a single-edge node; never read, single edges are not canonised.
constexpr int SINGLE_EDGE_ID = -1;

// Distinct subgraphs held by the id tables, for the enumeration limit.
uint64_t largestIdTable() {
    uint64_t plain = lightMaskHash.size();
    uint64_t print = lightMaskHashPrint.size();
    return plain > print ? plain : print;
}

// A limit of `allowance` more distinct subgraphs is passed once either id
// table holds more; a negative allowance (a negative ENUM_MAX, or more
// pending occurrences than ENUM_MAX) never stops the enumeration.
bool beyondEnumLimit(int64_t allowance) { return enumerationLimitExceeded(largestIdTable(), allowance); }

edgeMask singleEdge(size_t i) {
    edgeMask m;
    m.set(i);
    return m;
}

int storedId(const edgeMask& mask, bool print) {
    if (print) {
        auto it = lightMaskHashPrint.find(mask);
        return it == lightMaskHashPrint.end() ? 0 : it->second.first;
    }
    auto it = lightMaskHash.find(mask);
    return it == lightMaskHash.end() ? 0 : it->second;
}

void purge(bool print) {
    if (dag.size() > 1) {
        for (size_t k = 0; k + 1 < dag.size(); ++k) {
            auto& upper = dag[k + 1];
            for (auto& [mask, node] : dag[k]) {
                // A stopped run searches no further: the DAG stays part purged.
                if (timeLimitReached()) return;
                std::vector<edgeMask> kept;
                kept.reserve(node.second.size());
                for (const edgeMask& child : node.second)
                    if (upper.count(child)) kept.push_back(child);
                node.second.swap(kept);
                if (k >= 1) node.first = storedId(mask, print);
            }
        }
    }
    // With a single level, level 0 is also the last and takes ids too.
    for (auto& [mask, node] : dag.back()) node.first = storedId(mask, print);
}

}  // namespace

void purgeDag() {
    if (!dag.empty()) purge(false);
}

void purgeDagPrint() {
    if (!dag.empty()) purge(true);
}

void forEachSeed(lightAssemblyState& state, const std::function<void(lightMatching&)>& plant) {
    const size_t edgeCount = maskedEdgeCount(univEdgeList.size());
    for (size_t f = 0; f < state.fragments.size(); ++f) {
        for (size_t i = 0; i < edgeCount; ++i) {
            if (!state.fragments[f].test(i)) continue;
            lightMatching seed;
            seed.edges = singleEdge(i);
            seed.atoms.set(univEdgeList[i].first);
            seed.atoms.set(univEdgeList[i].second);
            seed.allowed = state.fragments[f];
            seed.fragment = f;
            seed.cyclic = false;
            plant(seed);
        }
    }
}

bool pairAndGrow(lightSet& set, std::vector<lightPairMatching>* pairs, std::vector<edgeMask>* coverage,
                 const std::function<void(lightMatching&)>& grow, const maskSet* forbidden, bool timed) {
    // A set of no bonds has no pairs to form: every member grows.
    if (set.size == 0) {
        for (lightMatching& m : set.members) grow(m);
        return !set.members.empty();
    }
    bool grew = false;
    auto allowedToPair = [forbidden](const lightMatching& m) { return !forbidden || forbidden->count(m.edges) == 0; };
    std::vector<bool> flagged(set.members.size(), false);
    for (size_t a = 0; a < set.members.size(); ++a) {
        if (pairingStopped(timed, set.members.size())) return grew;
        for (size_t b = a + 1; allowedToPair(set.members[a]) && b < set.members.size(); ++b) {
            const lightMatching& u = set.members[a];
            const lightMatching& v = set.members[b];
            if (!allowedToPair(v) || !coexist(u, v)) continue;
            flagged[a] = flagged[b] = true;
            if (pairs) {
                if (!makeRoomBetweenChecks(*pairs)) return grew;
                pairs->push_back(pairOf(u, v, set.size));
            }
            if (coverage) {
                if (coverage->size() <= std::max(u.fragment, v.fragment)) coverage->resize(std::max(u.fragment, v.fragment) + 1);
                (*coverage)[u.fragment] |= u.edges;
                (*coverage)[v.fragment] |= v.edges;
            }
        }
        if (flagged[a]) {
            grow(set.members[a]);
            grew = true;
        }
    }
    return grew;
}

int storedIdOfFragmentZero(const lightAssemblyState& state, bool print, bool negativeIsAbsent) {
    if (state.fragments.empty()) return NO_CANONICAL_ID;
    int id = NO_CANONICAL_ID;
    if (print) {
        auto it = lightMaskHashPrint.find(state.fragments[0]);
        if (it != lightMaskHashPrint.end()) id = it->second.first;
    } else {
        auto it = lightMaskHash.find(state.fragments[0]);
        if (it != lightMaskHash.end()) id = it->second;
    }
    return negativeIsAbsent && id < 0 ? NO_CANONICAL_ID : id;
}

void narrowToCoverage(lightAssemblyState& state, const std::vector<edgeMask>& coverage) {
    for (size_t k = 0; k < state.fragments.size() && k < coverage.size(); ++k) state.fragments[k] &= coverage[k];
}

void narrowToAllCoverage(lightAssemblyState& state, const std::vector<std::vector<edgeMask>>& coverage) {
    std::vector<edgeMask> all(state.fragments.size());
    for (const std::vector<edgeMask>& level : coverage)
        for (size_t k = 0; k < all.size() && k < level.size(); ++k) all[k] |= level[k];
    narrowToCoverage(state, all);
}

void seedFromDag(lightAssemblyState& state, maskSet& seen, std::vector<topoMatching>& out) {
    if (dag.size() < SEEDED_DAG_LEVELS) return;
    const size_t edgeCount = maskedEdgeCount(univEdgeList.size());
    for (size_t f = 0; f < state.fragments.size(); ++f) {
        const edgeMask& host = state.fragments[f];
        for (size_t i = 0; i < edgeCount; ++i) {
            if (!host.test(i)) continue;
            auto node = dag[0].find(singleEdge(i));
            if (node == dag[0].end()) continue;
            for (const edgeMask& c : node->second.second) {
                if ((c & ~host).any() || !seen.insert(c).second) continue;
                auto child = dag[1].find(c);
                if (!makeRoomBetweenChecks(out)) return;
                out.push_back(topoMatching{c, child == dag[1].end() ? 0 : child->second.first, static_cast<int32_t>(f)});
            }
        }
    }
}

void initialRecEnum(lightAssemblyState& state, std::vector<std::map<int, lightSet>>& levels, bool print,
                    bool& limitReached) {
    std::vector<lightMatching> cur;
    maskSet seen;
    dag.resize(SEEDED_DAG_LEVELS);
    forEachSeed(state, [&](lightMatching& seed) {
        dag[0][seed.edges] = {SINGLE_EDGE_ID, {}};
        seed.generateTopo(cur, 0, seen);
    });

    const size_t fragmentCount = state.fragments.size();
    for (unsigned long s = 2;; ++s) {
        levels.emplace_back();
        auto& level = levels.back();
        std::vector<lightMatching> next;
        // Levels rarely shrink much from one size to the next.
        next.reserve(cur.size());

        for (lightMatching& m : cur) {
            if (timeLimitReached()) return;
            if (beyondEnumLimit(static_cast<int64_t>(ENUM_MAX))) {
                limitReached = true;
                return;
            }
            int id = print ? canonisePrint(m.edges) : canonise(m.edges);
            fileOccurrence(level, id, m, s, fragmentCount);
        }

        dag.emplace_back();
        bool anyValid = false;
        for (auto& [id, set] : level) {
            if (timeLimitReached()) return;
            if (!set.isValid()) continue;
            anyValid = true;
            pairAndGrow(
                set, nullptr, nullptr, [&](lightMatching& m) { m.generateTopo(next, 0, seen); }, nullptr, true);
            if (interruptFlag) return;
            // Occurrences still waiting to be canonised count against the
            // limit too, so it is met before they are.
            if (beyondEnumLimit(static_cast<int64_t>(ENUM_MAX) - static_cast<int64_t>(next.size()))) {
                limitReached = true;
                return;
            }
        }

        if (!anyValid) break;
        cur.swap(next);
    }
    if (print)
        purgeDagPrint();
    else
        purgeDag();
}

int dagRecEnum2(lightAssemblyState& state, std::vector<std::map<int, topoSet>>& levels, bool print,
                std::vector<std::vector<edgeMask>>& coverage) {
    std::vector<topoMatching> cur;
    maskSet seen;
    seedFromDag(state, seen, cur);
    const levelLoopEnd end = enumerateLevels(
        cur, state.fragments.size(), storedIdOfFragmentZero(state, print, false), levels, coverage, true,
        [](topoMatching& m) { return m.id; },
        [&](topoSet& set, std::vector<topoMatching>& next, std::vector<edgeMask>& levelCov, unsigned long) {
            set.matchListMemSaver(next, levelCov, seen, state.fragments, true);
        });
    if (end.timedOut) return 0;
    narrowToCoverage(state, coverage[0]);
    return end.lastSize;
}
