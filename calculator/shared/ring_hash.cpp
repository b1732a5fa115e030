// Ring-graph values and exact isomorphism.
//
// The per-atom sums are formed from the neighbour terms sorted ascending, not
// in bond-list order: floating-point addition is not associative, so two
// numberings of one ring graph could otherwise round to different values and
// split one isomorphism class in two.
#include "calculator/shared/ring_hash.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include <boost/graph/vf2_sub_graph_iso.hpp>

#include "calculator/shared/shared_state.h"

namespace {

constexpr double INITIAL_WEIGHT = 3.0303030303030303;  // nearest double to 1 / 0.33
constexpr double ROUND_WEIGHT = 0.33;
constexpr uint64_t VALUES_HASH_SEED = 17;
constexpr float VALUE_SCALE = 1024.0f;

int typeCode(const std::string& type) {
    auto found = atypeHash.find(type);
    if (found != atypeHash.end()) return found->second;
    int code = 5 * static_cast<int>(atypeHash.size()) + 5;
    atypeHash.emplace(type, code);
    return code;
}

double sortedSum(double start, std::vector<double>& terms) {
    std::sort(terms.begin(), terms.end());
    for (double t : terms) start += t;
    return start;
}

// v * 1024 truncated toward zero to 32 bits; out of range (or not a number)
// gives the smallest int, as the hardware conversion does, without relying on
// undefined behaviour.
int32_t scaledValue(float v) {
    const float scaled = v * VALUE_SCALE;
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

struct halting_callback {
    template <typename Map1To2, typename Map2To1>
    bool operator()(Map1To2, Map2To1) const { return false; }
};

}  // namespace

void graphHash::calcHash(molGraph& g, int rounds) {
    const size_t n = values.size();
    std::vector<double> work(n, 0.0);
    std::vector<double> terms;
    for (size_t i = 0; i < n; ++i) {
        const double start = typeCode(g.atoms[i].type) * INITIAL_WEIGHT;
        terms.clear();
        for (const bond& b : g.atoms[i].bonds) {
            const int o = static_cast<int8_t>(b.order & 0xff);
            terms.push_back(static_cast<double>(o + typeCode(g.atoms[b.neighbour].type)));
        }
        work[i] = sortedSum(start, terms);
    }
    if (rounds > 1) {
        const int lastRound = std::min(rounds, MAX_HASH_ROUNDS + 1);
        for (int r = 1; r < lastRound; ++r) {
            const std::vector<double> prev = work;
            const double w = r * ROUND_WEIGHT;
            for (size_t i = 0; i < n; ++i) {
                terms.clear();
                for (const bond& b : g.atoms[i].bonds) {
                    const int o = static_cast<int8_t>(b.order & 0xff);
                    terms.push_back((static_cast<double>(o) + prev[b.neighbour]) * w);
                }
                work[i] = sortedSum(work[i], terms);
            }
        }
    }
    for (size_t k = 0; k < n; ++k) values[k] = static_cast<float>(work[k]);
}

uint64_t ringValuesHash(std::vector<float> values) {
    std::sort(values.begin(), values.end());
    uint64_t h = VALUES_HASH_SEED;
    for (float v : values) h = h * 31 + static_cast<uint64_t>(static_cast<int64_t>(scaledValue(v)));
    return h;
}

size_t std::hash<graphHash>::operator()(graphHash const& key) const {
    if (!key.treeCanon.empty()) return std::hash<std::string>()(key.treeCanon);
    return ringValuesHash(key.values);
}

bool graphHash::operator==(graphHash const& other) const {
    if (treeCanon.size() != other.treeCanon.size()) return false;
    if (!treeCanon.empty()) return treeCanon == other.treeCanon;
    return maskedSubgraphsIsomorphic(mask, other.mask);
}

bool maskedSubgraphsIsomorphic(const edgeMask& a, const edgeMask& b) {
    boostGraph b1 = edgelistToBoost(targetMolecule, univEdgeList, a);
    boostGraph b2 = edgelistToBoost(targetMolecule, univEdgeList, b);
    return vf2GraphIso(b1, b2);
}

boostGraph edgelistToBoost(molGraph& source, std::vector<edgeTriple>& edges, const edgeMask& mask) {
    boostGraph graph;
    std::unordered_map<int, boostGraph::vertex_descriptor> vertexOf;
    auto vertexFor = [&](int a) {
        auto found = vertexOf.find(a);
        if (found != vertexOf.end()) return found->second;
        auto v = boost::add_vertex(graph);
        boost::put(boost::vertex_name, graph, v, source.atoms[a].type);
        vertexOf.emplace(a, v);
        return v;
    };
    const size_t limit = std::min(edges.size(), static_cast<size_t>(MASK_BITS));
    for (size_t k = 0; k < limit; ++k) {
        if (!mask.test(k)) continue;
        const int a = edges[k].first, b = edges[k].second;
        auto va = vertexFor(a);
        auto vb = vertexFor(b);
        const char order = static_cast<char>(source.atoms[a].bonds[edges[k].third].order & 0xff);
        boost::add_edge(va, vb, boostGraph::edge_property_type(order), graph);
    }
    return graph;
}

bool vf2GraphIso(boostGraph& graph1, boostGraph& graph2) {
    if (boost::num_vertices(graph1) != boost::num_vertices(graph2) ||
        boost::num_edges(graph1) != boost::num_edges(graph2))
        return false;
    auto edgeNames1 = boost::get(boost::edge_name, graph1);
    auto edgeNames2 = boost::get(boost::edge_name, graph2);
    auto vertexNames1 = boost::get(boost::vertex_name, graph1);
    auto vertexNames2 = boost::get(boost::vertex_name, graph2);
    return boost::vf2_graph_iso(graph1, graph2, halting_callback(), boost::vertex_order_by_mult(graph1),
                                boost::edges_equivalent(boost::make_property_map_equivalent(edgeNames1, edgeNames2))
                                    .vertices_equivalent(
                                        boost::make_property_map_equivalent(vertexNames1, vertexNames2)));
}
