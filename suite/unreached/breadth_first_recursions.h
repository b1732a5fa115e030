// Older members of the breadth-first approximation family, which nothing
// calls: two candidate generators without set fusion over the highest levels
// of bfa, and a recursion that generates its candidates the same way and
// falls back to the ordinal enumeration when no growth round ran.
#pragma once

#include <vector>

#include "suite/core/core_types.h"

// Pairs from the highest level of bfa and the `extraLevels` below it, with
// searchDepth growth rounds each; returns the rounds run (0 when bfa found a
// single level or no round ran). An extraLevels beyond the lowest level
// stops at level 0.
int bfEnumForbidden(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, maskSet& forbidden,
                    int extraLevels, bool print);
// The same over the two highest levels with `depth` rounds.
int bfEnumForbiddenSD(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, maskSet& forbidden, int depth,
                      bool print);
// One step of the older recursion; true when it tried all its pairs, false
// when interrupted (or timed out) or without pairs.
bool bfaRecursiveAssembly(lightAssemblyState& state, int& best, maskSet& forbidden, int extraLevels);
