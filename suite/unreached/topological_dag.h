// The topological fragment DAG of the graph topological approximation: the
// root state is enumerated once, every parent-child link of the growth is
// recorded, and the ids are renumbered in topological order; every later
// state takes its subgraphs and ids from the DAG. The candidates are the
// maximal duplicates: occurrences with a coexisting partner from which no
// larger partnered occurrence grew; a class with one of them gives a single,
// a move that cuts it out as a fragment of its own without saving bonds.
#pragma once

#include <vector>

#include "suite/core/core_types.h"

// The root enumeration; builds dagTopo and renumbers the ids. Returns the
// bond count of the largest duplicated class (1 when there is none).
int topologicalEnumSort(lightAssemblyState& state, std::vector<lightPairMatching>& pairs,
                        std::vector<lightMatching>& singles);
// A later state over dagTopo; forbidden masks never pair. Trims the state to
// the bonds of its paired 2-bond occurrences and of the candidates it gives.
int topologicalEnumForbidden(lightAssemblyState& state, std::vector<lightPairMatching>& pairs,
                             std::vector<lightMatching>& singles, maskSet& forbidden);
int topologicalEnum(lightAssemblyState& state, std::vector<lightPairMatching>& pairs,
                    std::vector<lightMatching>& singles);
// dagShadow into dagTopo, the ids renumbered by level, then descending path count.
void sortDagTopo();
// The child of a single move: the single as fragment 0, the rest of its host
// in pieces, the other fragments as they are; no bonds are saved.
void lightFragmentSingle(lightAssemblyState& state, lightMatching& single, lightAssemblyState& out, bool skipRest);
