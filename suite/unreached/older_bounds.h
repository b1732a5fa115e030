// Older bounds and memo upkeep of the graph searches, which no search calls
// any more: a free bound over fragment masks, two yes-or-no fragment tests,
// and a discharge that can purge the pathway memo instead.
#pragma once

#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "suite/core/core_types.h"

// Bonds duplicates can still save, trying sizes up to `limit`: the size-2
// split alone for limit 2 (-1 without fragments), 0 below, otherwise the
// largest of 0 and S_i + 1 - log2(i) for i = 3 .. limit, truncated.
int maxDupBonds(int limit, std::vector<edgeMask>& fragments);
// Whether a fragment after the first keeps at least as many bonds outside
// `mask` as fragment 0 holds; false for a state of one fragment or none.
bool truncateMax(lightAssemblyState& state, edgeMask& mask);
// The same, writing the counts: counts[0] = bonds of fragment 0, counts[k]
// = bonds of fragment k outside `mask` up to the first that decides.
bool truncateMax(lightAssemblyState& state, edgeMask& mask, std::vector<int>& counts);
// false: as dischargeMap(). true: takes the records of popped states
// (negative savings) out of pathAssemblyMap; they stay alive for the records
// whose parent they are until clearPathMap frees them.
void dischargeMap(bool purgePaths);
