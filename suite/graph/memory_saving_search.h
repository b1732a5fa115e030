// Graph algorithm 3: the memory-saving exact search. A depth-first recursion
// like the exact recursive search, but without a fragment DAG: every step
// enumerates the duplicated subgraphs of its own state afresh, so memory
// holds only the id tables, the memo and the enumerations of the states on
// the current recursion path. Its time budget counts from process start.
#pragma once

#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "suite/core/core_types.h"

// Entry of graph algorithm 3: reads name + ".mol" (no graph-file fallback),
// runs the recording twin when `pathway` is set and writes name + "Out".
void memSaving(std::string& name, bool pathway);

// Drivers: set up the search of `input` (the clock is not restarted), search
// from the root and write the index and "\n" to `out`; the recording twin
// writes the pathway file first.
void memSavingRecursive(molGraph& input, std::ostream& out);
void memSavingRecursivePrint(molGraph& input, std::ostream& out);

// One search step: the prologue, a fresh enumeration of the state, and every
// pair with the plain bound and the memo. False when the step returned at
// the time test.
bool memSavingAssembly(lightAssemblyState& state, int& best);
bool memSavingAssemblyPrint(lightAssemblyState& state, int& best);

// Enumerates `state` from its own bonds into `levels` (entry r: classes of
// r + 2 bonds, by canonical id from the plain or, with `print`, the pathway
// tables), stopping at the level that meets an id above fragment 0's, and
// narrows every fragment to the bonds of the 2-bond pairs and of the last
// level's pairs. No time test and no enumeration limit. Tells whether some
// occurrence was grown.
bool memSavingEnum(lightAssemblyState& state, std::vector<std::unordered_map<int, lightSet>>& levels, bool print);
