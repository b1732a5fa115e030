// Variants of the fragmenting step and of the tree canonisation that nothing
// on the reachable roads calls: a fragmenting with optional splitting and ids
// from a counter of its own, the subgraph of a mask without ring detection,
// canonical strings of forests and rooted trees, the hashing of the trees a
// graph falls into when cut at its "X" atoms, and two small packers. The
// centroid walk over given sizes and the canonisation over given centroids
// are the bodies of the shared tree canonisation (tree_canon.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "calculator/shared/tree_canon.h"
#include "suite/core/core_types.h"

// `out` receives the pair's first copy as fragment 0, then (unless
// skipRest) the rest of the host fragments: split into connected pieces
// when `split`, else whole when it holds 2 bonds or more; new masks get ids
// from currLightKey (with `split` per class, else per mask). The state's
// other non-empty fragments follow unchanged.
void selectiveFragment(lightAssemblyState& state, lightPairMatching& pair, lightAssemblyState& out, bool skipRest,
                       bool split);

// The subgraph of the edges of `mask`, atoms in first-seen order; no ring flag.
molGraph constructFromEdgeList(molGraph& source, std::vector<edgeTriple>& edges, edgeMask mask);

// The trees' canonical strings, sorted and joined ("" for no tree).
std::string forestCanon(std::vector<molGraph>& trees);
// The canonical string of `tree` rooted at `root`, also printed on the console.
std::string treeCanon(molGraph& tree, int root);

// Work record of hashFragmentR: the graph being cut, the tree being built,
// the subtree sizes (per tree atom) and the visited flags (per graph atom).
struct hashFragmentAux {
    molGraph& graph;
    molGraph& fragment;
    std::vector<int>& sizes;
    std::vector<bool>& visited;
};
// Copies the tree reached from edge.first (coming from edge.second) into the
// fragment, below fragment atom `parent` by a bond of `order`; stops at "X"
// atoms, bonds of order 0 and atoms already visited. Returns the size of the
// copied subtree.
int hashFragmentR(hashFragmentAux& aux, std::pair<int, int> edge, int parent, short order);
// Cuts `graph` at its "X" atoms into trees; every tree of 3 atoms or more is
// appended to `fragments` and its metaKey key to `keys`.
void hashFragment(molGraph& graph, std::vector<molGraph>& fragments, std::vector<int>& keys);
// Types atoms 0 and 4 "X", hashes the graph and prints the trees and keys;
// a graph of fewer than 5 atoms is left alone.
void hashFragTest(molGraph& graph);

// a in the high 32 bits, b (signed) added below; -1 stands for 2147483647.
long longHash(int a, int b);
// The atoms of the edges of `mask`; atoms beyond the mask are left out.
edgeMask atomListFromEdgeList(std::vector<edgeTriple>& edges, edgeMask& mask);
