// Canonical ids of edge masks: one id per isomorphism class of subgraphs,
// handed out 0, 1, 2, ... in order of first sight, and per mask its ordinal
// among the distinct masks of its class.
#pragma once

#include "calculator/shared/molecule_graph.h"

int canonise(const edgeMask& mask);
// The (id, ordinal) of a canonised mask, or nullptr for an unknown one.
const std::pair<int, int>* canonicalEntry(const edgeMask& mask);
