// Graph algorithm 2: the exact stack branch and bound. It keeps its open
// states on an explicit stack instead of recursing, marks a memo entry
// negative once its state has been popped, enumerates the root once into the
// sorted fragment DAG and every later state from it, stops as soon as the
// best index reaches the target, and never records a pathway.
#pragma once

#include <ostream>
#include <stack>
#include <string>

#include "calculator/shared/molecule_graph.h"
#include "suite/core/core_types.h"

// Entry of graph algorithm 2: reads name + ".mol" (no graph-file fallback)
// and writes the result file name + "Out".
void ordinal(std::string& name);

// Sets up the search of `input`, runs it and writes the index and "\n" to
// `out`, or "?\n" when the enumeration limit stopped the first expansion.
void bnbLight(molGraph& input, std::ostream& out);

// Pops and expands states until the stack is empty, the time limit is hit,
// the target max(minAIrequired, 0) is reached or the first expansion reports
// the enumeration limit (then `ok` is clear); returns the best index.
int selfTerminatingLoop(bool skipRest, std::stack<lightAssemblyState>& stack, bool& ok);

// Expands one popped state: enumerates its pairs (initialEnumSort on the
// first expansion, dagEnum after), and pushes every child that passes the
// bound and the signed memo. Returns `ok`, or false when there was no pair.
bool selfTerminatingAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest,
                             bool firstExpansion, int& best, bool& ok);

// The bodies both stack branch and bounds share. With `honourLimit` clear
// the enumeration limit is ignored: the first expansion pushes whatever
// initialEnumSort found, and the expansion only reports whether there were
// pairs.
int stackBranchAndBoundLoop(bool skipRest, std::stack<lightAssemblyState>& stack, bool& ok, bool honourLimit);
bool expandOnDag(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool first,
                 int& best, bool& ok, bool honourLimit);
