// The sorted fragment DAG of the stack branch and bound. The root state is
// enumerated once, level by level, while every new subgraph is recorded in
// the shadow DAG `dagShadow` with the number of ways it was reached;
// `sortDag` then moves the shadow into `dag` and renumbers every canonical id
// by a key made of the subgraph's level and those counts. Every later state
// is enumerated from `dag` alone, taking duplicates only from classes whose
// id does not exceed that of the state's fragment 0, so the renumbering
// decides which orders of duplicates the search may follow.
#pragma once

#include <vector>

#include "suite/core/core_types.h"

// Appends every coexisting duplicate pair of `state` to `pairs` (2-bond
// classes first, then 3-bond ones, ...), building `dagShadow` and sorting it
// into `dag`. Clears `ok` and stops, without sorting, once lightMaskHash holds
// more than ENUM_MAX masks; a spent time budget stops it too, with `ok` left
// set and the pairs partial. Tells whether some occurrence was grown.
bool initialEnumSort(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, bool& ok);

// Levels `dagShadow` keeps from an earlier run when a first enumeration
// starts: single edges and two-bond subgraphs, both rewritten by the seeding.
constexpr size_t SEEDED_SHADOW_LEVELS = 2;
// Id of a single-edge node of the shadows; never read.
constexpr int SINGLE_EDGE_ID = -1;
// The node of a seed (a single edge) in level 0 of `dagShadow`, count 1.
void plantShadowSeed(const lightMatching& seed);
// The one-bond growth of `m` into `dagShadow`: a new mask gets a node of
// count 1 under `m`; a mask reached again adds the count of `m`'s node to
// its own and, with `listEveryParent`, is listed under `m` too.
void growIntoShadow(lightMatching& m, std::vector<lightMatching>& out, maskSet& seen, bool listEveryParent);

// Fills `dag` from `dagShadow`, renumbers the ids of lightKey, lightMaskHash
// and `dag` in key order, and empties `dagShadow`.
void sortDag();
// The same over the pathway tables (lightKeyPrint, lightMaskHashPrint),
// ordering the classes of one level by their total count alone, the class
// reached in more ways first.
void sortDagPrint();

// Appends the duplicate pairs of a later state, read from `dag`, and narrows
// every fragment of `state` to the bonds its pairs cover. Tells whether a
// pairing grew an occurrence.
bool dagEnum(lightAssemblyState& state, std::vector<lightPairMatching>& pairs);
// The same, taking duplicates only from classes whose id is at most `maxId`.
bool dagEnumUpTo(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, int maxId);
