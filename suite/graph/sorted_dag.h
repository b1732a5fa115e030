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
// more than ENUM_MAX masks. Tells whether some occurrence was grown.
bool initialEnumSort(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, bool& ok);

// Fills `dag` from `dagShadow`, renumbers the ids of lightKey, lightMaskHash
// and `dag` in key order, and empties `dagShadow`.
void sortDag();
// The same over the pathway tables (lightKeyPrint, lightMaskHashPrint).
void sortDagPrint();

// Appends the duplicate pairs of a later state, read from `dag`, and narrows
// every fragment of `state` to the bonds its pairs cover. Tells whether a
// pairing grew an occurrence.
bool dagEnum(lightAssemblyState& state, std::vector<lightPairMatching>& pairs);
// The same, taking duplicates only from classes whose id is at most `maxId`.
bool dagEnumUpTo(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, int maxId);
