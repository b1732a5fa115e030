// The exact branch and bound of veltrix.
#pragma once

#include <fstream>
#include <string>

#include "calculator/shared/molecule_graph.h"
#include "calculator/search_state.h"

// Computes the index of `input`, writes it and "\n" to `out`, and writes the
// pathway file when pathway output is on. `inputName` names the molecule in
// a refusal.
void improvedBnB(molGraph& input, std::ofstream& out, const std::string& inputName = "molecule");
void initialRecursiveAssembly(assemblyState& state, int& minAI, std::ofstream& out);
void dagRecursiveAssembly(assemblyState& state, int& minAI);
