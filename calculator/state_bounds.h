// The calculator's forms of the bounds on the bonds a state can still save
// (the member forms are declared with assemblyState). The arithmetic is the
// shared one of calculator/shared/saving_bounds.h.
#pragma once

#include "calculator/search_state.h"

// The best split bound of a child over copies of 2 .. jMax bonds.
int fragmentBound(assemblyState& state, int jMax);
// Bound on a child at later levels: `first` is the union of the pair's set,
// `second` the union of the sets of its size level taken so far.
int postFragmentationCutoff(assemblyState& state, edgeMask& first, edgeMask& second);
