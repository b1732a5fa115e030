// The integer DAG experiment: a first enumeration for the stack branch and
// bound whose shadow DAG records every parent of every grown subgraph, with a
// count per subgraph, turned into an integer-indexed DAG, written as a
// weighted edge list to "pdiTestOut" in the working directory, and rebuilt
// into the fragment DAG `dag` that later expansions enumerate from with
// dagEnum. Nothing calls it and nothing reads the file.
#pragma once

#include <fstream>
#include <stack>
#include <vector>

#include "suite/core/core_types.h"

// Graph algorithm 2's expansion without the enumeration limit, with
// initialEnumInt as first enumeration; false when there was no pair.
bool pdiAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool first,
                 int& best);

// The first enumeration over `dagShadow` (plain id tables, up to fragment
// 0's id), then dagShadowInt, "pdiTestOut" written by printDagInt, and
// restoreDag; `dagShadow` is emptied at the end. True when an occurrence was
// grown.
bool initialEnumInt(lightAssemblyState& state, std::vector<lightPairMatching>& pairs);

// dagShadow -> tempDag (child masks missing from the next level cleared in
// dagShadow's own lists and left out; the last level is not copied, and
// children in it are left out) and intDag (positions in map order).
void dagShadowInt();
// intDag as lines "from to weight": 1 from a subgraph to one a bond larger,
// 10 from a subgraph to its class node, 100 back. Nothing with fewer than
// two levels. Writes every element's class number into intDag.
void printDagInt(std::ofstream& out);
// tempDag -> dag (each child under the first entry of its level listing
// it), then tempDag is emptied.
void restoreDag();
// dag pruned as purgeDag does, then intDag built from it; a mask without an
// id enters lightMaskHash with 0.
void purgeDagInt();
