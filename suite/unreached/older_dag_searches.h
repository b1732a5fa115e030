// Earlier forms of the exact DAG searches, kept beside the reachable ones;
// nothing calls them. The older stack search is graph algorithm 2's stack
// branch and bound without its enumeration limit.
#pragma once

#include <stack>

#include "suite/core/core_types.h"

// Pops and expands until the stack is empty, the time limit is hit or the
// target max(minAIrequired, 0) is reached; returns the best index.
int bnbLightLoop(bool skipRest, std::stack<lightAssemblyState>& stack);
// Expands one state over the sorted fragment DAG (built by the first
// expansion), pushing the children that pass the bound and the push rule;
// false when there was no pair.
bool dagAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool first,
                 int& best);
