// The fragment DAG `dag` and the two level-wise enumerations of duplicated
// subgraphs built on it: the first level enumerates the root state from
// single bonds, canonising every occurrence and recording each new subgraph
// under the occurrence that first produced it; every later level walks the
// recorded child lists inside its state's fragments and canonises nothing.
#pragma once

#include <functional>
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

// ---- Steps every level-wise enumeration is made of ----

// Calls `plant` with the seed occurrence of every edge of every fragment of
// `state` (fragment by fragment, edges in index order): the single edge, its
// two atoms, the fragment as its host; the seeds are never canonised.
void forEachSeed(lightAssemblyState& state, const std::function<void(lightMatching&)>& plant);

// The two-bond occurrences of a later state from `dag`: for every fragment
// and every edge of it, the children of the single-bond mask in level 0 that
// lie inside the fragment and are not yet in `seen`, with the ids of level 1.
void seedFromDag(lightAssemblyState& state, maskSet& seen, std::vector<topoMatching>& out);

// Pairing of a valid set with growth: a member is grown by `grow` at its own
// turn exactly when some member of the set coexists with it (later members
// may already have been flagged by an earlier one). Each coexisting pair is
// appended to `pairs` unless it is null.
void pairAndGrow(lightSet& set, std::vector<lightPairMatching>* pairs, const std::function<void(lightMatching&)>& grow);

// Pairing of a valid set without growth: the masks of both members of every
// coexisting pair are ORed into `coverage` (per fragment), and the pair is
// appended to `pairs` unless it is null.
void coverPairs(topoSet& set, std::vector<edgeMask>& coverage, std::vector<lightPairMatching>* pairs);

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
