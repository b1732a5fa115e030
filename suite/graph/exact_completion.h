// The exact completion of the crystal approximation: a state for which the
// breadth-first growth found nothing is searched exactly. It is the later
// level of the exact recursive search on a road where no fragment DAG is
// built: its enumeration starts from the state's own bonds and canonises
// every occurrence itself, every set (valid or not) widens the coverage the
// later sets are bounded with, and a time-out ends it between sets and pairs.
// Once entered it recurses only into itself.
#pragma once

#include <map>
#include <vector>

#include "suite/core/core_types.h"

// Completes `state` exactly with the plain memo, or (the twin) with the
// pathway records; both call themselves for the children.
void dagRecAssemblyBFA(lightAssemblyState& state, int& best);
void dagRecAssemblyBFAPrint(lightAssemblyState& state, int& best);

// Enumerates `state` from its own bonds into `levels` (entry k: sets of k + 2
// bonds by canonical id, from the plain or, with `print`, the pathway
// tables) and `coverage` (per level, one mask per fragment: the occurrences
// with a coexisting partner in a valid set), stopping at the level that meets
// an id above fragment 0's (a negative id of fragment 0 counts as none), and
// narrows every fragment to its 2-bond coverage. Returns the bond count of the
// last level's subgraphs, or 0 when the time limit stopped it (the state is
// then left as it was).
int dagRecEnum3(lightAssemblyState& state, std::vector<std::map<int, lightSet>>& levels, bool print,
                std::vector<std::vector<edgeMask>>& coverage);
