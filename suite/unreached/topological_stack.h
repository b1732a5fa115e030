// The stack road of the graph topological approximation: the root state is
// enumerated over a fresh topological fragment DAG, every later state over
// that DAG; the candidates of a state (maximal duplicate pairs and singles)
// are pushed unsorted under the plain bound. No option reaches it; it stands
// beside the reachable searches and beside the string entry of its name.
#pragma once

#include <fstream>
#include <stack>

#include "calculator/shared/molecule_graph.h"
#include "suite/core/core_types.h"

// Resets the tables and both DAGs, prepares the molecule, runs the loop from
// the whole molecule and writes the index and "\n" to `out`.
void topologicalApproximation(molGraph& graph, std::ofstream& out);
// Pops and expands until the stack is empty or the target is reached;
// returns the best index. `skipRest` is handed to every expansion.
int topoLoop(bool skipRest, std::stack<lightAssemblyState>& stack);
// Expands one state, pushing its children; false when the enumeration gave
// no candidate.
bool topologicalAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest,
                         bool first, int& best);
