// The recursive road of the graph topological approximation: a depth-first
// search that branches only on the maximal duplicates and singles of a
// state, largest first copy first, over the topological fragment DAG of the
// root. A forbidden set keeps a later sibling, and everything below it, from
// taking again a first copy (or single) an earlier sibling already took. No
// option reaches it; it stands beside the reachable searches.
#pragma once

#include <ostream>
#include <string>

#include "calculator/shared/molecule_graph.h"
#include "suite/core/core_types.h"

// Reads name + ".mol" and writes the timed result to name + "Out" ("No file
// found" and an empty result file when there is no molfile).
void topological(std::string& name);
// Resets the tables and both DAGs, prepares the molecule, searches from the
// whole molecule and writes the index and "\n" to `out`.
void topologicalApproximationRecursive(molGraph& graph, std::ostream& out);
// The root step; false when interrupted or without a candidate.
bool topologicalRecursiveAssemblyInitial(lightAssemblyState& state, int& best);
// A later step under `limit`, the size limit of its parent's enumeration;
// false when interrupted, pruned or without a candidate.
bool topologicalRecursiveAssembly(lightAssemblyState& state, int& best, maskSet& forbidden, int limit);
