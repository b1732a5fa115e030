// Exact isomorphism of subgraphs: the masked edges of a graph as a Boost
// graph whose vertices carry the atom type and whose edges carry the bond
// order, and Boost's VF2 test on two of them.
#pragma once

#include <string>
#include <vector>

#include <boost/graph/adjacency_list.hpp>

#include "calculator/shared/molecule_graph.h"

using boostGraph = boost::adjacency_list<
    boost::vecS, boost::vecS, boost::undirectedS,
    boost::property<boost::vertex_name_t, std::string, boost::property<boost::vertex_index_t, int>>,
    boost::property<boost::edge_name_t, char>, boost::no_property, boost::listS>;

boostGraph edgelistToBoost(molGraph& source, std::vector<edgeTriple>& edges, const edgeMask& mask);
bool vf2GraphIso(boostGraph& graph1, boostGraph& graph2);
// Exact isomorphism of two subgraphs of the current search graph, given as
// masks over univEdgeList.
bool maskedSubgraphsIsomorphic(const edgeMask& a, const edgeMask& b);
