// Breadth-first candidate growth.
#include "suite/graph/breadth_first_growth.h"

#include <algorithm>

#include "suite/core/canonical_ids.h"
#include "suite/core/fragment_dag.h"
#include "suite/core/globals.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_limits.h"
#include "suite/graph/set_fusion.h"

namespace {

// edgeKey puts the smaller atom in the high 32 bits and the larger in the low 32, so both orders
// of a bond give one key: edgeKey(5, 2) and edgeKey(2, 5) are both (2 << 32) + 5.
constexpr int KEY_SHIFT = 32;

// One ball of bfa: its queue, its reached atoms, its edges, and whether it
// grows at this level.
struct ballSeed {
    // The atoms of the next breadth-first layer; bfs takes exactly the atoms queued before its
    // call.
    std::queue<int> queue;
    edgeMask reached;
    edgeMask ball;
    bool active = true;
};

// Whether the mask already has an id in the pathway table (print) or in the plain table.
bool knownMask(const edgeMask& mask, bool print) {
    return print ? lightMaskHashPrint.count(mask) != 0 : lightMaskHash.count(mask) != 0;
}

}  // namespace

uint64_t edgeKey(int a, int b) {
    const uint64_t low = static_cast<uint64_t>(std::min(a, b)), high = static_cast<uint64_t>(std::max(a, b));
    return (low << KEY_SHIFT) + high;
}

// Maps each bond's key to its index in univEdgeList; if two entries share a key, the later index
// overwrites the earlier one.
void fillEdgeListHash() {
    for (size_t i = 0; i < univEdgeList.size(); ++i)
        edgeListHash[edgeKey(univEdgeList[i].first, univEdgeList[i].second)] = static_cast<int>(i);
}

// Stops at the second bond between the same two atoms and names them 1-based: edges (3,1) and
// (1,3) give "atoms 2 and 4 ..."; returns an empty string when no pair of atoms repeats.
std::string parallelBondProblem(const std::vector<edgeTriple>& edges) {
    std::unordered_map<uint64_t, int> seen;
    for (const edgeTriple& e : edges) {
        if (++seen[edgeKey(e.first, e.second)] == 2)
            return "atoms " + std::to_string(std::min(e.first, e.second) + 1) + " and " +
                   std::to_string(std::max(e.first, e.second) + 1) +
                   " are joined by more than one bond; the crystal approximation needs one bond at most between two "
                   "atoms";
    }
    return "";
}

// Every atom of the source is added, so atom indices match the source; only bonds whose bit is set
// in mask are added, with the order read from the source atom's bond at e.third.
molGraph constructFromEdgeListPreserved(molGraph& source, std::vector<edgeTriple>& edges, edgeMask mask) {
    molGraph result;
    for (const atom& a : source.atoms) result.addAtom(a.type);
    for (size_t k = 0; k < maskedEdgeCount(edges.size()); ++k) {
        if (!mask.test(k)) continue;
        const edgeTriple& e = edges[k];
        result.addBond(e.first, e.second, lowByteOrder(source.atoms[e.first].bonds[e.third].order));
    }
    return result;
}

void bfs(molGraph& g, bfsAux aux, edgeMask& reached, edgeMask& ball, std::unordered_map<int, lightSet>& map,
         std::queue<int>& queue) {
    // Counting down from the size at entry limits the call to one layer; atoms pushed here wait
    // for the next level.
    for (size_t n = queue.size(); n > 0; --n) {
        const int x = queue.front();
        queue.pop();
        for (const bond& b : g.atoms[x].bonds) {
            const int y = b.neighbour;
            // A bond to an already reached atom still adds its edge to the ball below, so
            // ring-closing bonds join the ball.
            if (fitsInMask(y) && !reached.test(y)) {
                reached.set(y);
                queue.push(y);
            }
            // The drivers enter every edge of the search graph, and the
            // fragment graphs hold only those.
            auto edge = edgeListHash.find(edgeKey(x, y));
            if (edge != edgeListHash.end() && fitsInMask(edge->second)) ball.set(edge->second);
        }
    }
    // A ball named before (by another seed, an earlier level or state) is
    // not recorded again.
    if (knownMask(ball, aux.print)) return;
    // Canonised on a copy, so the ball kept in the matching stays as found.
    edgeMask key = ball;
    const int id = aux.print ? canonisePrintNegative(key) : canoniseNegative(key);
    lightMatching m;
    m.edges = ball;
    m.atoms = reached;
    // The seed number waits in the allowed mask until bfa replaces it.
    m.allowed = edgeMask(static_cast<unsigned long long>(aux.seedNumber));
    m.fragment = static_cast<unsigned long>(aux.fragment);
    m.cyclic = false;
    fileOccurrence(map, id, m, ball.count(), static_cast<size_t>(aux.fragmentCount));
}

// Seed f * atomCount + a grows from atom a of fragment f; with 2 fragments and 10 atoms, seed 13
// is atom 3 of fragment 1. Each level every active seed grows one layer. Only seeds whose ball has
// a coexisting partner grow again, and the loop ends when a level records nothing or keeps no
// member. levels is resized before growing, so the level that ends the loop stays as an empty
// entry.
void bfa(lightAssemblyState& state, std::vector<std::vector<lightSet>>& levels, bool print) {
    const size_t fragmentCount = state.fragments.size();
    const size_t atomCount = targetMolecule.atoms.size();
    std::vector<molGraph> graphs;
    graphs.reserve(fragmentCount);
    for (const edgeMask& f : state.fragments) graphs.push_back(constructFromEdgeListPreserved(targetMolecule, univEdgeList, f));
    std::vector<ballSeed> seeds(fragmentCount * atomCount);
    for (size_t s = 0; s < seeds.size(); ++s) seeds[s].queue.push(static_cast<int>(s % std::max<size_t>(atomCount, 1)));

    for (int level = 1;; ++level) {
        levels.resize(level);
        std::unordered_map<int, lightSet> levelMap;
        for (size_t f = 0; f < fragmentCount; ++f) {
            for (size_t a = 0; a < atomCount; ++a) {
                pollInterrupt();
                ballSeed& seed = seeds[f * atomCount + a];
                // Atoms with no bond in this fragment never start a ball.
                if (graphs[f].atoms[a].bonds.empty() || !seed.active) continue;
                const bfsAux aux{static_cast<int>(a), level, static_cast<int>(f * atomCount + a), static_cast<int>(f),
                                 static_cast<int>(fragmentCount), print};
                bfs(graphs[f], aux, seed.reached, seed.ball, levelMap, seed.queue);
            }
        }
        // Every seed is paused here; only the pairing below wakes seeds for the next level.
        for (ballSeed& seed : seeds) seed.active = false;
        if (levelMap.empty()) return;

        bool keptAny = false;
        for (auto& [id, set] : levelMap) {
            // Invalid sets are dropped from levels altogether; a valid set is kept even if no
            // member survives.
            if (!set.isValid()) continue;
            // Only balls with a coexisting isomorphic partner are kept, and
            // only their seeds grow on.
            std::vector<bool> marked(set.members.size(), false);
            for (size_t i = 0; i < set.members.size(); ++i) {
                pollInterrupt();
                for (size_t j = i + 1; j < set.members.size(); ++j) {
                    if (!coexist(set.members[i], set.members[j])) continue;
                    marked[i] = marked[j] = true;
                    // Must run before the kept copies overwrite allowed, which still holds the
                    // seed number here.
                    seeds[set.members[i].allowed.to_ullong()].active = true;
                    seeds[set.members[j].allowed.to_ullong()].active = true;
                }
            }
            std::vector<lightMatching> kept;
            for (size_t i = 0; i < set.members.size(); ++i) {
                if (!marked[i]) continue;
                kept.push_back(set.members[i]);
                kept.back().allowed = state.fragments[kept.back().fragment];
            }
            keptAny = keptAny || !kept.empty();
            set.members = std::move(kept);
            levels[level - 1].push_back(std::move(set));
        }
        if (!keptAny) return;
    }
}

// size comes from the first member's bond count; an empty set adds no pair and leaves size
// unchanged. Each member grown by pairAndGrow adds its extensions to grown, with seen shared
// across the call.
void lightSet::matchListForbidden(std::vector<lightMatching>& grown, std::vector<lightPairMatching>& pairs,
                                  maskSet& seen, maskSet& forbidden) {
    if (members.empty()) return;
    size = members.front().edges.count();
    pairAndGrow(*this, &pairs, nullptr, [&](lightMatching& m) { m.generate(grown, 0, seen); }, &forbidden);
}

// The coverage vector is ignored; this form only matches the signature the other
// matchListForbidden callers use.
void lightSet::matchListForbidden(std::vector<lightMatching>& grown, std::vector<lightPairMatching>& pairs,
                                  maskSet& seen, maskSet& forbidden, std::vector<edgeMask>&) {
    matchListForbidden(grown, pairs, seen, forbidden);
}

// Pairs the given sets first, then for up to depth rounds groups the grown occurrences by id and
// pairs the valid groups. The count includes a round that ended the loop: depth 0 returns 0, and a
// depth of 3 whose second round finds no valid group returns 2.
int pairingRounds(std::vector<lightSet>& sets, maskSet& seen, maskSet& forbidden, int depth, const idFunction& id,
                  std::vector<lightPairMatching>& pairs, size_t fragmentCount) {
    std::vector<lightMatching> grown;
    for (lightSet& set : sets) set.matchListForbidden(grown, pairs, seen, forbidden);
    int rounds = 0;
    for (int round = 1; round <= depth; ++round) {
        std::unordered_map<int, lightSet> groups;
        std::vector<lightMatching> next;
        for (lightMatching& q : grown) fileOccurrence(groups, id(q.edges), q, q.edges.count(), fragmentCount);
        ++rounds;
        if (groups.empty()) break;
        bool productive = false;
        for (auto& [groupId, set] : groups) {
            if (!set.isValid()) continue;
            set.matchListForbidden(next, pairs, seen, forbidden);
            productive = true;
        }
        if (!productive) break;
        grown.swap(next);
    }
    return rounds;
}

// Needs at least two levels; takes the top level and extraLevels below it, each with its own seen
// but one shared forbidden. With 5 levels and extraLevels 1, levels 4 and 3 run; a negative
// extraLevels runs none.
int topLevelPairs(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, maskSet& forbidden,
                  int extraLevels, int rounds, bool print) {
    std::vector<std::vector<lightSet>> levels;
    bfa(state, levels, print);
    const long long count = static_cast<long long>(levels.size());
    if (count < 2) return 0;
    const idFunction id = [print](edgeMask& mask) { return print ? canonisePrintNegative(mask) : canoniseNegative(mask); };
    int ran = 0;
    const long long lowest = std::max(0LL, count - 1 - extraLevels);
    for (long long level = count - 1; level >= lowest && extraLevels >= 0; --level) {
        maskSet seen;
        ran += pairingRounds(levels[level], seen, forbidden, rounds, id, pairs, state.fragments.size());
    }
    return ran;
}

// A spent budget returns before the counter advances, so a stopped step records nothing.
bool crystalStepPrologue(lightAssemblyState& state, int& best) {
    if (timeLimitReached()) return false;
    recursiveCount = nextCount(recursiveCount);
    dischargeOnPeriod(recursiveCount);
    recordImprovement(state, best);
    return true;
}

// Fuses the levels, matches the fused sets against the second-highest level, and repeats fusion
// for fusion_depth - 1 more rounds. The result is sorted stably and cut to candidates_threshold
// before the pairing rounds.
int bfEnumForbidden2(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, maskSet& forbidden, int depth,
                     bool print) {
    std::vector<std::vector<lightSet>> levels;
    bfa(state, levels, print);
    if (levels.size() < 2) return 0;
    fusedMap fused;
    std::vector<lightSet> fusedSets;
    std::vector<lightSet>& secondHighest = levels[levels.size() - 2];
    setFusion(levels, fusionScratch(), fused, state, print);
    fusionIso(fused, fusionScratch(), secondHighest, fusedSets, state, fusion_threshold, print);
    // Signed: a negative depth runs no further round, as a depth of 1.
    for (long long round = 1; round < fusion_depth; ++round) {
        setFusionR(levels, fusedSets, fusionScratch(), fused, state, print);
        fusionIso(fused, fusionScratch(), secondHighest, fusedSets, state, fusion_threshold, print);
    }
    std::stable_sort(fusedSets.begin(), fusedSets.end(), compareLightSets);
    // A negative threshold keeps every set; a threshold of 10 with 25 sorted sets keeps the first
    // 10.
    if (candidates_threshold >= 0 && fusedSets.size() > static_cast<size_t>(candidates_threshold))
        fusedSets.erase(fusedSets.begin() + candidates_threshold, fusedSets.end());
    maskSet seen;
    const idFunction id = [print](edgeMask& mask) { return print ? canonisePrintNegative(mask) : canoniseNegative(mask); };
    return pairingRounds(fusedSets, seen, forbidden, depth, id, pairs, state.fragments.size());
}
