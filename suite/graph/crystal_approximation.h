// Graph algorithm 1: the crystal approximation. A depth-first search over
// states like the exact one, with the same index, children and memo, but a
// state does not enumerate every duplicated subgraph: its candidate pairs
// come from breadth-first balls (or set fusion) grown for `depth` rounds,
// largest first; the kept copy of each pair tried is forbidden for the pairs
// after it in that state and below; and a state whose growth yields nothing
// is completed exactly. Its index is never below the exact one.
#pragma once

#include <ostream>
#include <string>

#include "calculator/shared/molecule_graph.h"
#include "suite/core/core_types.h"

// Entry of graph algorithm 1: reads name + ".mol" or else the graph file
// name, runs the recording twin when `pathway` is set, writes name + "Out".
void breadthFirstApproximation(std::string& name, bool pathway);

// Drivers: set up the search of `input` (the time base is the start of the
// process), run it from the root with depth searchDepth and write the index
// and "\n" to `out`; the recording twin writes the pathway file first.
void bfaRecursive(molGraph& input, std::ostream& out);
void bfaRecursivePrint(molGraph& input, std::ostream& out);

// One level step, plain and recording.
void bfaRecursiveAssemblyPlus(lightAssemblyState& state, int& best, maskSet& forbidden, int depth);
void bfaRecursiveAssemblyPrint(lightAssemblyState& state, int& best, maskSet& forbidden, int depth);
