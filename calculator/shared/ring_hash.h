// Keys of subgraph isomorphism classes. A tree is keyed by its canonical
// string; a subgraph with a ring by per-atom colour-refinement values, whose
// sorted hash narrows the candidates before an exact VF2 test on Boost graphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/graph/adjacency_list.hpp>

#include "calculator/shared/molecule_graph.h"

// Rounds of refinement are capped whatever the subgraph's size.
constexpr int MAX_HASH_ROUNDS = 6;

struct graphHash {
    edgeMask mask;              // the subgraph's edges over univEdgeList
    std::vector<float> values;  // per atom, ring subgraphs only
    std::string treeCanon;      // tree subgraphs only

    void calcHash(molGraph& g, int rounds);
    bool operator==(graphHash const& other) const;
};

// Hash of a vector of ring values: 17 folded with h * 31 + trunc(v * 1024)
// over the values sorted ascending.
uint64_t ringValuesHash(std::vector<float> values);

namespace std {
template <>
struct hash<graphHash> {
    size_t operator()(graphHash const& key) const;
};
}  // namespace std

using boostGraph = boost::adjacency_list<
    boost::vecS, boost::vecS, boost::undirectedS,
    boost::property<boost::vertex_name_t, std::string, boost::property<boost::vertex_index_t, int>>,
    boost::property<boost::edge_name_t, char>, boost::no_property, boost::listS>;

boostGraph edgelistToBoost(molGraph& source, std::vector<edgeTriple>& edges, const edgeMask& mask);
bool vf2GraphIso(boostGraph& graph1, boostGraph& graph2);
// Exact isomorphism of two subgraphs of the current search graph, given as
// masks over univEdgeList.
bool maskedSubgraphsIsomorphic(const edgeMask& a, const edgeMask& b);
