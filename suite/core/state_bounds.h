// Bounds on the bonds that duplicates can still save in a search state. The
// member forms (lightAssemblyState::maxDupBonds) are declared with the state;
// the arithmetic they share with the calculator is in
// calculator/shared/saving_bounds.h. This header holds the bound applied to a
// child at later levels of the searches.
#pragma once

#include "calculator/shared/molecule_graph.h"
#include "calculator/shared/saving_bounds.h"

struct lightAssemblyState;

// Bound on a child at later levels: `first` is the union of the set the pair
// came from, `second` the union of the sets of its size level taken so far.
int truncateMax2(lightAssemblyState& state, edgeMask& first, edgeMask& second);
