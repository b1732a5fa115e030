// Earlier forms of the exact DAG searches, kept beside the reachable ones;
// nothing calls them. The older stack search is graph algorithm 2's stack
// branch and bound without its enumeration limit.
#pragma once

#include <fstream>
#include <map>
#include <ostream>
#include <stack>
#include <vector>

#include "suite/core/core_types.h"

// Pops and expands until the stack is empty, the time limit is hit or the
// target max(minAIrequired, 0) is reached; returns the best index.
int bnbLightLoop(bool skipRest, std::stack<lightAssemblyState>& stack);
// Expands one state over the sorted fragment DAG (built by the first
// expansion), pushing the children that pass the bound and the push rule;
// false when there was no pair.
bool dagAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool first,
                 int& best);

// The older exact recursion: the step start of the exact search, the state
// enumerated (and narrowed) by dagRecEnum, the split bound per size as class
// bound, the plain bound per child; false when interrupted or without a level.
bool dagRecAssembly(lightAssemblyState& state, int& best);
// Enumerates a later state from dag: pairs' coverage only at 2 bonds and at
// the level that met an id above fragment 0's, where it stops; the state is
// narrowed to that coverage. Returns the bond count of the last level; an
// empty dag gives no level and leaves the state alone.
int dagRecEnum(lightAssemblyState& state, std::vector<std::map<int, topoSet>>& levels, bool);
// The same recursion on dagRecEnum2 and the coverage bound per size.
bool dagRecAssembly2(lightAssemblyState& state, int& best);

// Occurrences ordered by the position of their mask among the masks of its
// class in the pathway table (a missing mask enters as (0, 0)).
bool compareLightMatching(const lightMatching& a, const lightMatching& b);
bool compareTopoMatching(const topoMatching& a, const topoMatching& b);

// Every entry of every level of dag: the mask (bit 511 first), " ", its id,
// a line break, each child mask followed by " ", a line break.
void printDag();
void printDag(std::ofstream& out);
// "{", the masks as edge lists separated by ",", "}\n".
void printMasklist(std::vector<edgeMask>& masks, std::ofstream& out);
