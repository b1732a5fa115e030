// The fragment DAG `dag` and the two level-wise enumerations of duplicated
// subgraphs built on it: the first level enumerates the root state from
// single bonds, canonising every occurrence and recording each new subgraph
// under the occurrence that first produced it; every later level walks the
// recorded child lists inside its state's fragments and canonises nothing.
#pragma once

#include <map>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "suite/core/core_types.h"

// Enumerates `state` from scratch into `levels` (entry k: sets of k + 2
// bonds, by canonical id) and fills `dag`. Sets `limitReached` when the
// distinct-subgraph limit ENUM_MAX is passed and `interruptFlag` on time-out;
// in both cases `dag` is left unpurged. `print` selects the pathway id tables.
void initialRecEnum(lightAssemblyState& state, std::vector<std::map<int, lightSet>>& levels, bool print,
                    bool& limitReached);

// Drop child links to masks the next level lacks and store every node's id
// (plain or pathway table); level 0 keeps its ids of -1.
void purgeDag();
void purgeDagPrint();

// Enumerates a later state from `dag` into `levels` and per-level `coverage`
// (one mask per fragment: the bonds of occurrences that have a coexisting
// partner in a valid set), stops after the first level that meets an id above
// that of fragment 0, and narrows every fragment to its level-0 coverage.
// Returns the bond count of the last level's subgraphs, or 0 on time-out
// (then the state is left as it was).
int dagRecEnum2(lightAssemblyState& state, std::vector<std::map<int, topoSet>>& levels, bool print,
                std::vector<std::vector<edgeMask>>& coverage);
