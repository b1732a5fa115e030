// The pathway-recording stack branch and bound of graphs: graph algorithm
// 2's explicit stack with pathway records for its memo. The first expansion
// builds the fragment DAG by first parents and prunes it (no enumeration
// limit); later states are enumerated from it with the pathway ids. A better
// route to a state that still waits pushes a second copy; the copy popped
// later finds its record already marked and is dropped. The loop ends at
// the DISCHARGE_FREQUENCY-th pop instead of discharging. Nothing calls the
// driver.
#pragma once

#include <fstream>
#include <stack>
#include <string>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "suite/core/core_types.h"

// Sets up the search of `graph` with pathway records, runs the loop, writes
// the pathway file of the best state (to moleculeName, which the caller
// sets) and the index and "\n" to `out`. The strings are not read.
void bnbLightPrint(molGraph& graph, std::ofstream& out, std::vector<std::string>& unused);

// Pops until the stack is empty, interruptFlag is set (a time-out sets it,
// and its pop runs to its end) or the DISCHARGE_FREQUENCY-th pop ("Min AI
// found: " and the best index); an improvement after an expansion prints
// "min AI found so far: ". Returns the best index.
int bnbLightLoopPrint(bool skipRest, std::stack<lightAssemblyState>& stack);

// Expands one popped state: initialEnumPrint on the first expansion,
// topologicalEnumPrint after; every child that passes the plain bound and the
// recording push rule is pushed, in pair order. False when there was no
// pair.
bool topologicalAssemblyPrint(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest,
                              bool first, int best);

// First enumeration of a state from single bonds over the pathway tables (or,
// initialEnum, the plain ones): pairs level by level up to the id of
// fragment 0, the fragment DAG grown by first parents and then pruned. True
// when an occurrence was grown.
bool initialEnumPrint(lightAssemblyState& state, std::vector<lightPairMatching>& pairs);
bool initialEnum(lightAssemblyState& state, std::vector<lightPairMatching>& pairs);

// Later enumeration from the fragment DAG, bounded by fragment 0's pathway
// id (a mask the table lacks enters it as (0, 0)); narrows the state as
// dagEnum does.
bool topologicalEnumPrint(lightAssemblyState& state, std::vector<lightPairMatching>& pairs);
