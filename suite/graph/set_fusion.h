// Set fusion for the crystal approximation: with a fusion depth of 1 or
// more, candidate duplicates also come from fused occurrences, the union of
// two occurrences that lie in one fragment and share an atom, when the union
// is not yet a known subgraph and holds at most half of the search graph's
// bonds. The fused occurrences are grouped under a key of their size, the
// ids of their parts and the id of what the parts share, then canonised and
// grouped by class with the sets of the second-highest growth level.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "suite/core/core_types.h"

// [bonds of the union, id of the first part, id of the second part,
//  edge-overlap id, atom-overlap id] -> the fused occurrences of that key.
using fusedMap = std::map<std::vector<int>, std::vector<lightMatching>>;
// (size, id) -> set: a working table, empty at entry and discarded after.
using fusionScratch = std::map<std::pair<int, int>, lightSet>;

// Adds the fusions among the occurrences of `levels` (a from the higher
// level, or in one level from the later set) to `fused`.
void setFusion(std::vector<std::vector<lightSet>>& levels, fusionScratch scratch, fusedMap& fused,
               lightAssemblyState& state, bool print);
// Adds the fusions of every occurrence of `sets` with every occurrence of
// `levels` to `fused`.
void setFusionR(std::vector<std::vector<lightSet>>& levels, std::vector<lightSet>& sets, fusionScratch scratch,
                fusedMap& fused, lightAssemblyState& state, bool print);
// Canonises the fused occurrences (largest keys first, entries of one
// occurrence passed over, stopping once more than `threshold` were
// canonised), lets the sets of `level` replace fused classes of equal size
// and id, and appends every valid class set to `out`, largest (size, id)
// first. True when it appended one.
bool fusionIso(fusedMap& fused, fusionScratch scratch, std::vector<lightSet>& level, std::vector<lightSet>& out,
               lightAssemblyState& state, int threshold, bool print);

// The fusion of one pair of occurrences into `fused`, when the pair passes
// the tests (same fragment, a shared atom, at most half the bonds, an
// unknown union).
void fuseOccurrences(const lightMatching& a, const lightMatching& b, fusedMap& fused, bool print);

// Larger sets first.
bool compareLightSets(const lightSet& a, const lightSet& b);

// The type strings of the atoms of `g` whose bits are set, concatenated and
// sorted by character (as signed bytes): the multiset of shared atom type
// characters, a grouping key only.
std::string atomMaskToString(edgeMask& atomMask, molGraph& g);
