// The fragment DAG `dag` and the two level-wise enumerations of duplicated
// subgraphs built on it: the first level enumerates the root state from
// single bonds, canonising every occurrence and recording each new subgraph
// under the occurrence that first produced it; every later level walks the
// recorded child lists inside its state's fragments and canonises nothing.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "calculator/shared/occurrence_pairs.h"
#include "calculator/shared/run/sliced_growth.h"
#include "calculator/shared/spare_list.h"
#include "suite/core/core_types.h"
#include "suite/core/interrupt.h"
#include "suite/core/search_limits.h"

// Enumerates `state` from scratch into `levels` (entry k: sets of k + 2
// bonds, by canonical id) and fills `dag`. Sets `limitReached` when the
// distinct-subgraph limit ENUM_MAX is passed and `interruptFlag` on time-out;
// in both cases `dag` is left unpurged. `print` selects the pathway id tables.
void initialRecEnum(lightAssemblyState& state, std::vector<std::map<int, lightSet>>& levels, bool print,
                    bool& limitReached);

// ---- Steps every level-wise enumeration is made of ----

// Calls `plant` with the seed occurrence of every edge of every fragment of
// `state` (fragment by fragment, edges in index order): the single edge, its
// two atoms, the fragment as its host; the seeds are never canonised.
void forEachSeed(lightAssemblyState& state, const std::function<void(lightMatching&)>& plant);

// The two-bond occurrences of a later state from `dag`: for every fragment
// and every edge of it, the children of the single-bond mask in level 0 that
// lie inside the fragment and are not yet in `seen`, with the ids of level 1.
void seedFromDag(lightAssemblyState& state, maskSet& seen, std::vector<topoMatching>& out);

// A duplicate pair of two coexisting members of a set of `size` bonds.
template <typename Member>
lightPairMatching pairOf(const Member& u, const Member& v, unsigned long size) {
    return lightPairMatching{u.edges, v.edges, static_cast<int32_t>(u.fragment), static_cast<int32_t>(v.fragment),
                             static_cast<int32_t>(size)};
}

// Pairing of a valid set with growth: a member is grown by `grow` at its own
// turn exactly when some member of the set coexists with it (later members
// may already have been flagged by an earlier one). Each coexisting pair is
// appended to `pairs`, and the masks of both members ORed into `coverage` (per
// fragment), unless they are null. A member whose mask is in `forbidden`
// (unless null) takes part in no pair and so is not grown. A set of size 0
// pairs nothing and grows every member. True when a member was grown.
// With `timed`, a spent budget stops the pairing at the next member
// (pairingStopped).
bool pairAndGrow(lightSet& set, std::vector<lightPairMatching>* pairs, std::vector<edgeMask>* coverage,
                 const std::function<void(lightMatching&)>& grow, const maskSet* forbidden = nullptr,
                 bool timed = false);

// Sets from this many members on have their budget checked inside their
// pairing; a smaller set pairs in well under a millisecond, and the check
// before each set is enough for it.
constexpr size_t BUDGET_CHECKED_PAIRING_MEMBERS = 256;

// The check a pairing of `members` members makes before each member. One set
// of a large molecule can hold so many members that its whole pairing takes
// seconds, so a timed search checks its budget there too: true once the
// budget is spent, and the pairing then ends where it is, its set part
// paired, as a level ends part enumerated. Searches that do not read the
// budget (`timed` false) and small sets only answer a recorded interrupt.
inline bool pairingStopped(bool timed, size_t members, pollPlace place = {}) {
    return timeLimitReachedIf(timed && members >= BUDGET_CHECKED_PAIRING_MEMBERS, place);
}

// Pairing of a valid set without growth: the masks of both members of every
// coexisting pair are ORed into `coverage` (per fragment), and the pair is
// appended to `pairs` unless it is null. With `timed`, as pairAndGrow.
template <typename Set>
void coverPairs(Set& set, std::vector<edgeMask>& coverage, std::vector<lightPairMatching>* pairs, bool timed = false) {
    for (size_t a = 0; a < set.members.size(); ++a) {
        if (pairingStopped(timed, set.members.size())) return;
        for (size_t b = a + 1; b < set.members.size(); ++b) {
            const auto& u = set.members[a];
            const auto& v = set.members[b];
            if (!coexist(u, v)) continue;
            coverage[u.fragment] |= u.edges;
            coverage[v.fragment] |= v.edges;
            if (pairs) {
                if (!makeRoomBetweenChecks(*pairs)) return;
                pairs->push_back(pairOf(u, v, set.size));
            }
        }
    }
}

// The id of the state's fragment 0 in the plain or pathway table, or
// NO_CANONICAL_ID when it has none (or, with `negativeIsAbsent`, a negative
// one); nothing is inserted.
int storedIdOfFragmentZero(const lightAssemblyState& state, bool print, bool negativeIsAbsent);

// Every fragment k of `state` becomes fragment k AND coverage[k]: bonds in no
// recorded pair can take part in no duplicate of the state or its
// descendants.
void narrowToCoverage(lightAssemblyState& state, const std::vector<edgeMask>& coverage);
// The same with the OR of every level's coverage.
void narrowToAllCoverage(lightAssemblyState& state, const std::vector<std::vector<edgeMask>>& coverage);

// How a level loop ended: the size of the last level's subgraphs, or a
// time-out (then the levels hold the partial level).
struct levelLoopEnd {
    int lastSize = 0;
    bool timedOut = false;
};

// The level loop of the enumerations of later states. Level s (s = 2, 3,
// ...) files the occurrences of `cur` into a new map of `levels` by
// `idOf(occurrence)`; an id above `id0` is dropped and makes this level the
// last. Every valid set of the level then either, on the last level, only
// adds its coexisting pairs to the level's coverage (and to `lastPairs`
// unless it is null), or is paired and grown
// into the next list by `grow(set, next, levelCoverage, s)`. Each level's
// coverage (one mask per fragment) is appended to `coverage`. The loop ends
// after the level that had no valid set or met a larger id; with `timed`,
// the time limit is tested before every occurrence and every set, and after
// the pairing of a set of BUDGET_CHECKED_PAIRING_MEMBERS or more (a timed
// `grow` checks it inside such a set too). A recorded
// interrupt is answered before every occurrence either way.
template <typename Level, typename Occurrence, typename IdOf, typename Grow>
levelLoopEnd enumerateLevels(std::vector<Occurrence>& cur, size_t fragmentCount, int id0, std::vector<Level>& levels,
                             std::vector<std::vector<edgeMask>>& coverage, bool timed, IdOf idOf, Grow grow,
                             std::vector<lightPairMatching>* lastPairs = nullptr) {
    // The list of the level before last is emptied and filled with the next
    // level's, keeping its storage: a fresh list per level meant allocating
    // and first touching a block as large as a level.
    spareList<Occurrence> nextList;
    std::vector<Occurrence>& next = nextList.list();
    for (unsigned long s = 2;; ++s) {
        std::vector<edgeMask> levelCov(fragmentCount);
        levels.emplace_back();
        auto& level = levels.back();
        next.clear();
        // Levels rarely shrink much from one size to the next.
        next.reserve(cur.size());
        bool stop = false;
        for (Occurrence& m : cur) {
            // Untimed loops still answer a recorded interrupt at once.
            if (timeLimitReachedIf(timed)) return {0, true};
            const int id = idOf(m);
            // Ids grow with size, so a larger id than fragment 0's means this
            // and every larger size lies beyond what the state may take.
            if (id > id0) {
                stop = true;
                continue;
            }
            fileOccurrence(level, id, m, s, fragmentCount);
        }
        bool anyValid = false;
        for (auto& entry : level) {
            if (timeLimitReachedIf(timed)) return {0, true};
            auto& set = entry.second;
            if (!set.isValid()) continue;
            anyValid = true;
            if (stop)
                coverPairs(set, levelCov, lastPairs, timed);
            else
                grow(set, next, levelCov, s);
            // A budget spent inside the set's pairing leaves it part paired.
            if (timed && set.members.size() >= BUDGET_CHECKED_PAIRING_MEMBERS && timeLimitReached())
                return {0, true};
        }
        coverage.push_back(std::move(levelCov));
        if (!anyValid || stop) return {static_cast<int>(s), false};
        cur.swap(next);
    }
}

// Drop child links to masks the next level lacks and store every node's id
// (plain or pathway table); level 0 keeps its ids of -1.
void purgeDag();
void purgeDagPrint();

// Enumerates a later state from `dag` into `levels` and per-level `coverage`
// (one mask per fragment: the bonds of occurrences that have a coexisting
// partner in a valid set), stops after the first level that meets an id above
// that of fragment 0, and narrows every fragment to its level-0 coverage.
// Returns the bond count of the last level's subgraphs, or 0 on time-out
// (then the state is left as it was).
int dagRecEnum2(lightAssemblyState& state, std::vector<std::map<int, topoSet>>& levels, bool print,
                std::vector<std::vector<edgeMask>>& coverage);
