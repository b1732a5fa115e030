// The exact branch and bound of veltrix.
#pragma once

#include <ostream>
#include <string>

#include "calculator/shared/molecule_graph.h"
#include "calculator/search_state.h"

// Computes the index of `input`, writes it and "\n" to `out`, and writes the
// pathway file when pathway output is on; returns the index as written. A
// search graph beyond the edge masks is refused with a message naming
// inputFileName.
long long improvedBnB(molGraph& input, std::ostream& out);
void initialRecursiveAssembly(assemblyState& state, int& minAI, std::ostream& out);
void dagRecursiveAssembly(assemblyState& state, int& minAI);
