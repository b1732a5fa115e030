// The level loop of the first enumerations that build a fragment DAG while
// they list the root's duplicates and stop at the id of fragment 0: the
// sorted DAG's (graph algorithm 2) and its older and experimental twins,
// which differ only in their id tables, their DAG and its growth.
#pragma once

#include <map>
#include <vector>

#include "calculator/shared/occurrence_pairs.h"
#include "calculator/shared/spare_list.h"
#include "suite/core/core_types.h"
#include "suite/core/fragment_dag.h"
#include "suite/core/interrupt.h"
#include "suite/core/search_limits.h"

// The seeds of the state's single bonds are handed to `plant(seed, cur,
// seen)`, which records them in the DAG and grows them into the first list.
// Level s = 2, 3, ... then files every occurrence of `cur` (s bonds each) by
// `idOf(occurrence)`, asking `overLimit()` after each: true abandons the
// enumeration, and the result is false; so does a spent budget, tested
// before every occurrence and every set (interruptFlag then tells which).
// An id above `id0` drops its occurrence and makes the level the last: its
// valid sets only list their coexisting pairs. On any other level
// `addLevel()` gives the DAG the level the growth writes into, and every
// valid set lists its pairs and grows its
// paired members into the next list through `pairAndGrowSet(set, next, seen)`,
// which tells whether it grew one (ORed into `grew`). The loop ends after
// the stop level or after a level without a valid set; the result is then
// true.
template <typename Plant, typename IdOf, typename OverLimit, typename AddLevel, typename PairAndGrowSet>
bool enumerateFirstLevels(lightAssemblyState& state, int id0, std::vector<lightPairMatching>& pairs, Plant plant,
                          IdOf idOf, OverLimit overLimit, AddLevel addLevel, PairAndGrowSet pairAndGrowSet,
                          bool& grew) {
    maskSet seen;
    spareList<lightMatching> curList, nextList;
    std::vector<lightMatching>& cur = curList.list();
    std::vector<lightMatching>& next = nextList.list();
    forEachSeed(state, [&](lightMatching& seed) { plant(seed, cur, seen); });
    const size_t fragmentCount = state.fragments.size();
    for (unsigned long size = 2;; ++size) {
        std::map<int, lightSet> classes;
        bool stop = false;
        for (lightMatching& m : cur) {
            if (timeLimitReached()) return false;
            const int id = idOf(m);
            if (overLimit()) return false;
            // Ids grow with size: a larger id than fragment 0's means this
            // size and every larger one lie beyond what the state may take.
            if (id > id0) {
                stop = true;
                continue;
            }
            fileOccurrence(classes, id, m, size, fragmentCount);
        }

        if (stop) {
            for (auto& entry : classes) {
                if (timeLimitReached()) return false;
                if (entry.second.isValid()) entry.second.matchList(pairs);
            }
            return true;
        }
        addLevel();
        // The list of the level before last takes the next level, keeping
        // its storage.
        next.clear();
        // Levels rarely shrink much from one size to the next.
        next.reserve(cur.size());
        bool anyValid = false;
        for (auto& entry : classes) {
            if (timeLimitReached()) return false;
            if (!entry.second.isValid()) continue;
            anyValid = true;
            grew = pairAndGrowSet(entry.second, next, seen) || grew;
        }
        if (!anyValid) return true;
        cur.swap(next);
    }
}
