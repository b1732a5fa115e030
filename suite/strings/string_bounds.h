// Bounds on the units further duplications can still save in a string
// state, read from the occurrence lists of rollingHashTable: a greedy cover
// of every interval by pieces that have an earlier recorded occurrence.
#pragma once

#include "suite/strings/string_types.h"

// The greedy cover with pieces no longer than `cap`.
int greedyStringBound(stringAssemblyState& state, int cap);
// Pieces no longer than interval 0.
int newStringBnb3(stringAssemblyState& state);
// Pieces no longer than the state's cap.
int newStringBnbTopo(stringAssemblyState& state);
