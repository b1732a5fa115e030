// Bounds on the bonds that duplicates can still save in a search state. The
// member forms (lightAssemblyState::maxDupBonds) are declared with the state;
// this header holds the building blocks they share and the bound applied to a
// child at later levels of the searches.
#pragma once

#include <vector>

#include "calculator/shared/molecule_graph.h"

struct lightAssemblyState;

// ceil(log2(bonds)): the fewest joins that build a fragment of that many
// bonds from single bonds (0 for one bond or none).
int joinsToBuild(int bonds);

// S(j): sum over the counts of b - ceil(b / j), less joinsToBuild(j); j >= 2.
int splitBound(const std::vector<int>& counts, int j);

// O(b; n, x) for duplicates of b >= 2 bonds, over the entries of `covered`
// (x); a missing count counts as 0.
int overlapBound(int b, const std::vector<int>& counts, const std::vector<int>& covered);

// Bound on a child at later levels: `first` is the union of the set the pair
// came from, `second` the union of the sets of its size level taken so far.
int truncateMax2(lightAssemblyState& state, edgeMask& first, edgeMask& second);
