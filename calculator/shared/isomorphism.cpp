// Exact isomorphism of subgraphs with Boost's VF2: vertices must match in
// atom type, edges in bond order, and the search stops at the first mapping.
#include "calculator/shared/isomorphism.h"

#include <unordered_map>

#include <boost/graph/vf2_sub_graph_iso.hpp>

#include "calculator/shared/shared_state.h"

namespace {

// Returning false ends the search at the first mapping found.
struct halting_callback {
    template <typename Map1To2, typename Map2To1>
    bool operator()(Map1To2, Map2To1) const { return false; }
};

}  // namespace

bool maskedSubgraphsIsomorphic(const edgeMask& a, const edgeMask& b) {
    // Both masks are read against the same targetMolecule and univEdgeList, so equal bits name the
    // same edges. Each call builds two new graphs.
    boostGraph b1 = edgelistToBoost(targetMolecule, univEdgeList, a);
    boostGraph b2 = edgelistToBoost(targetMolecule, univEdgeList, b);
    return vf2GraphIso(b1, b2);
}

boostGraph edgelistToBoost(molGraph& source, std::vector<edgeTriple>& edges, const edgeMask& mask) {
    boostGraph graph;
    std::unordered_map<int, boostGraph::vertex_descriptor> vertexOf;
    // Maps an atom index to its Boost vertex, adding the vertex with the atom's type as its name
    // on first use. Only atoms touched by a masked edge become vertices, so an empty mask gives an
    // empty graph.
    auto vertexFor = [&](int a) {
        auto found = vertexOf.find(a);
        if (found != vertexOf.end()) return found->second;
        auto v = boost::add_vertex(graph);
        boost::put(boost::vertex_name, graph, v, source.atoms[a].type);
        vertexOf.emplace(a, v);
        return v;
    };
    const size_t limit = maskedEdgeCount(edges.size());
    for (size_t k = 0; k < limit; ++k) {
        if (!mask.test(k)) continue;
        const int a = edges[k].first, b = edges[k].second;
        auto va = vertexFor(a);
        auto vb = vertexFor(b);
        // The bond is found in the first atom's bond list at index third. Only the low byte of its
        // order is kept, the width of the edge's char property, so orders that differ only above
        // that byte compare equal.
        const char order = static_cast<char>(source.atoms[a].bonds[edges[k].third].order & 0xff);
        boost::add_edge(va, vb, boostGraph::edge_property_type(order), graph);
    }
    return graph;
}

bool vf2GraphIso(boostGraph& graph1, boostGraph& graph2) {
    // Different vertex or edge counts rule out isomorphism without starting VF2. For example,
    // masks of 3 and 4 edges return false here.
    if (boost::num_vertices(graph1) != boost::num_vertices(graph2) ||
        boost::num_edges(graph1) != boost::num_edges(graph2))
        return false;
    auto edgeNames1 = boost::get(boost::edge_name, graph1);
    auto edgeNames2 = boost::get(boost::edge_name, graph2);
    auto vertexNames1 = boost::get(boost::vertex_name, graph1);
    auto vertexNames2 = boost::get(boost::vertex_name, graph2);
    // Returns true once a mapping matches vertex names (atom types) and edge names (bond orders);
    // the halting callback stops the search at that mapping.
    return boost::vf2_graph_iso(graph1, graph2, halting_callback(), boost::vertex_order_by_mult(graph1),
                                boost::edges_equivalent(boost::make_property_map_equivalent(edgeNames1, edgeNames2))
                                    .vertices_equivalent(
                                        boost::make_property_map_equivalent(vertexNames1, vertexNames2)));
}
