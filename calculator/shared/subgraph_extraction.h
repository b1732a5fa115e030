// Cutting the subgraph named by an edge mask out of a graph, and splitting an
// edge mask into its connected pieces. Both rest on union-find over atoms.
#pragma once

#include <utility>
#include <vector>

#include "calculator/shared/molecule_graph.h"

struct disjointSetNode {
    int32_t parent = -1;
    int32_t rank = 0;
};

// Union-find over the atoms of an extracted subgraph; detects rings.
struct disjointSet {
    std::vector<disjointSetNode> nodes;
    unsigned long find(unsigned long atom);
};

struct ufdsSplitNode {
    int32_t parent = -1;  // -1: atom not touched by the mask
    int32_t rank = 0;
    int32_t edge = -1;    // first masked edge that touched the atom
};

// Union-find over the atoms of the search graph; splits a mask into pieces.
struct ufdsSplit {
    std::vector<ufdsSplitNode> nodes;
    std::vector<std::pair<int, int>> pending;  // (root of second atom, edge) of edges closing on touched atoms
    int32_t maxAtom = 0;
    unsigned long find(unsigned long atom);
    void split(std::vector<edgeMask>& pieces);
};

// The masked edges as a stand-alone graph, atoms renumbered in order of first
// touch; `cyclic` tells whether they hold a ring.
molGraph constructFromEdgeList(molGraph& source, std::vector<edgeTriple>& edges, const edgeMask& mask, bool& cyclic);
// The same written over `result`, whose atoms' storage is reused: a caller
// that extracts subgraph after subgraph keeps one graph for all of them.
void constructFromEdgeListInto(molGraph& result, molGraph& source, std::vector<edgeTriple>& edges,
                               const edgeMask& mask, bool& cyclic);

// Appends the connected pieces of two or more bonds of `mask` (over
// univEdgeList), ordered by their smallest atom.
void ufdsMaskConstruct(const edgeMask& mask, std::vector<edgeMask>& pieces);
