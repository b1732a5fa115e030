// The bodies the recursive graph searches are made of, as templates over the
// pathway flag (`Print`: the recording twin) and over what differs between
// the searches: the enumeration of a state and the call that searches a
// child. The exact recursive search, the memory-saving search and the exact
// completion of the crystal approximation are each a few lines over these, so
// their twins and their shared steps cannot drift apart.
#pragma once

#include <map>
#include <ostream>
#include <vector>

#include "suite/core/core_types.h"
#include "suite/core/globals.h"
#include "suite/core/interrupt.h"
#include "suite/core/pathway_writer.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_limits.h"
#include "suite/core/search_state.h"

// A fresh child of `state` made by `pair`, with its savings.
template <bool Print>
lightAssemblyState makeChild(lightAssemblyState& state, lightPairMatching& pair) {
    lightAssemblyState child;
    if (Print)
        lightFragmentPrint(state, pair, child, false);
    else
        lightFragment(state, pair, child, false);
    child.savings = state.savings + pair.size - 1;
    return child;
}

// The memo rule of the plain search or of its recording twin.
template <bool Print>
bool admit(lightAssemblyState& parent, lightAssemblyState& child, const lightPairMatching& pair) {
    if (Print) return admitChildPrint(parent, child, pair);
    return admitChild(child);
}

// Searches `child`, made by `pair`, with `recurse`; the recording twin puts
// the step on the search's road for that time.
template <bool Print, typename Recurse>
void searchChild(lightAssemblyState& child, const lightPairMatching& pair, int& best, Recurse recurse) {
    if (!Print) {
        recurse(child, best);
        return;
    }
    const stepOnRoad<assemblyPath> onRoad(searchRoad, child.path, pair.left, pair.right);
    recurse(child, best);
}

// The pairs from the last listed to the first: the child, the plain bound,
// the memo and `recurse`; `after(pair)` runs after every pair, whichever way
// it went. Returns false when a spent budget ended the loop before a pair:
// every child would return at once, and a pruned one would not look at the
// clock.
template <bool Print, typename Recurse, typename After>
bool tryPairsLastFirst(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, int& best, Recurse recurse,
                       After after) {
    for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair) {
        if (timeLimitReached()) return false;
        lightAssemblyState child = makeChild<Print>(state, *pair);
        if (mayImprove(child, child.maxDupBonds(), best) && admit<Print>(state, child, *pair))
            searchChild<Print>(child, *pair, best, recurse);
        after(*pair);
    }
    return true;
}

// The trial of the breadth-first recursions: the pairs from the last to the
// first, stopping at once when the budget is spent; the kept copy of each
// pair tried, whether its child was pruned, refused by the memo or searched,
// is forbidden for the pairs after it and their descendants. The caller
// restores `forbidden` when this returns true.
template <bool Print, typename Recurse>
bool tryPairsForbiddingKeptCopies(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, int& best,
                                  maskSet& forbidden, Recurse recurse) {
    return tryPairsLastFirst<Print>(state, pairs, best, recurse,
                                    [&](const lightPairMatching& pair) { forbidden.insert(pair.left); });
}

// Every pair of every class of two or more members, largest subgraphs first
// (they save the most and tighten best early), last pair of a class first;
// a child is searched with `recurse` when the plain bound lets it improve on
// best and the memo admits it. A spent budget ends the loops before the next
// set or pair.
template <bool Print, typename Levels, typename Recurse>
void expandEveryPair(lightAssemblyState& state, Levels& levels, int& best, Recurse recurse) {
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        for (auto& entry : *level) {
            if (timeLimitReached()) return;
            lightSet& set = entry.second;
            if (set.members.size() < 2) continue;
            std::vector<lightPairMatching> pairs;
            set.matchList(pairs);
            if (!tryPairsLastFirst<Print>(state, pairs, best, recurse, [](const lightPairMatching&) {})) return;
        }
    }
}

// How a later level treats its sets. The exact search bounds only the valid
// sets of a level; the exact completion lets every set widen the running
// coverage before the bounds of the sets after it.
struct laterLevelRules {
    bool everySetCovers = false;
};

// A later level of an exact search: the prologue, the enumeration of the
// state (`enumerate` fills levels and coverage and returns the size of the
// last level's subgraphs), the size table, then for every set of every level,
// largest first, the set bound and the pairs with the child bound, the memo
// and `recurse`. A spent budget ends the loops before the next set or pair.
template <bool Print, typename Set, typename Enumerate, typename Recurse>
void searchLaterLevel(lightAssemblyState& state, int& best, laterLevelRules rules, Enumerate enumerate,
                      Recurse recurse) {
    if (!searchStepPrologue(state, best)) return;
    std::vector<std::map<int, Set>> levels;
    std::vector<std::vector<edgeMask>> coverage;
    const int lastSize = enumerate(state, levels, coverage);
    if (levels.empty() || interruptFlag) return;

    // Shared by every set of this call.
    const std::vector<int> upTo = sizeTableMaxima(state, lastSize, coverage);

    std::vector<int> bonds;
    bonds.reserve(state.fragments.size());
    for (const edgeMask& f : state.fragments) bonds.push_back(static_cast<int>(f.count()));

    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        // Accumulated over the sets of this level taken so far.
        std::vector<edgeMask> covered(state.fragments.size());
        edgeMask running;
        for (auto& [id, set] : *level) {
            if (timeLimitReached()) return;
            if (!rules.everySetCovers && !set.isValid()) continue;
            edgeMask total;
            for (size_t k = 0; k < set.unionPerFragment.size(); ++k) {
                total |= set.unionPerFragment[k];
                if (k < covered.size()) covered[k] |= set.unionPerFragment[k];
            }
            running |= total;

            const int bound = laterSetBound(state, bonds, static_cast<int>(set.size), covered, upTo);
            if (!mayImprove(state, bound, best) || set.members.size() < 2) continue;

            std::vector<lightPairMatching> pairs;
            set.matchList(pairs);
            for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair) {
                if (timeLimitReached()) return;
                lightAssemblyState child = makeChild<Print>(state, *pair);
                if (!mayImprove(child, laterChildBound(child, total, running, pair->size), best)) continue;
                if (admit<Print>(state, child, *pair)) searchChild<Print>(child, *pair, best, recurse);
            }
        }
    }
}

// A whole search of `input`: the set-up (the clock starts only with
// `startClock`), the root state entered into the memo (the recording road: a
// root record), `search` from the root, the pathway file on the recording
// road (written by `writePathway`), and the index line.
template <typename Search>
void searchFromRoot(molGraph& input, std::ostream& result, bool recording, bool startClock, Search search,
                    void (*writePathway)(std::vector<edgeTriple>&) = recoverPathway2) {
    prepareSearch(input, recording, startClock);
    lightAssemblyState root = rootState();
    if (recording) {
        auto* record = new assemblyPath;
        record->key = root.hashfPrint();
        root.path = record;
        pathAssemblyMap.insert(apWrapper{record});
    } else {
        lightAssemblyMap[root.hashf2()] = 0;
    }
    int best = NO_INDEX_YET;
    {
        // The growths and releases of the search's tables answer its budget too.
        const budgetBetweenSlices sliced(timeLimitReached, runTimeMax);
        search(root, best);
    }
    if (recording) writePathway(removedEdges);
    result << best << "\n";
}
