// Tree compression and permutation isomorphism: the folding of small tree
// branches into interned metaGraph nodes and their regrowth, the permutation
// table, and the root-to-leaves matching that tries its permutations.
#include "suite/unreached/tree_compression.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "calculator/shared/tree_canon.h"
#include "suite/core/globals.h"

metaNode::metaNode(std::string nodeType, std::string nodeKey, char order, std::vector<int> nodeChildren,
                   int64_t nodeWeight)
    : type(std::move(nodeType)),
      key(std::move(nodeKey)),
      bondOrder(order),
      children(std::move(nodeChildren)),
      weight(nodeWeight) {}

metaNode::metaNode(const metaNode& other) = default;

metaNode::~metaNode() = default;

namespace {

constexpr uint32_t LOW_HALF = 0xffff;
constexpr int32_t HALF_SPAN = 0x10000;
constexpr int32_t SIGNED_HALF_LIMIT = 0x8000;

// A 16-bit half of a 32-bit value as the signed field that stores it.
int16_t asSignedHalf(uint32_t half) {
    const int32_t value = static_cast<int32_t>(half);
    return static_cast<int16_t>(value >= SIGNED_HALF_LIMIT ? value - HALF_SPAN : value);
}

// Compression walks the tree with parent tests alone, so a ring, a second
// piece or a bond to a missing atom would send it round for ever or out of
// the graph: only a connected graph with one bond fewer than atoms passes.
bool isTree(molGraph& graph) {
    const size_t n = graph.atoms.size();
    size_t bondEnds = 0;
    for (const atom& a : graph.atoms) {
        for (const bond& b : a.bonds)
            if (b.neighbour < 0 || static_cast<size_t>(b.neighbour) >= n) return false;
        bondEnds += a.bonds.size();
    }
    return n >= 2 && bondEnds == 2 * (n - 1) && graph.countPieces() == 1;
}

// The metaGraph index of `key`, the node made by `make` appended first when
// the key is new.
template <typename Make>
int intern(const std::string& key, Make make) {
    const auto found = metaKey.find(key);
    if (found != metaKey.end()) return found->second;
    const int index = static_cast<int>(metaGraph.size());
    metaKey[key] = index;
    metaGraph.push_back(make());
    return index;
}

bool sameLowByte(int16_t a, int16_t b) { return (a & 0xff) == (b & 0xff); }

}  // namespace

bond compressionMark(int index) {
    // Conversion to unsigned is modulo 2^32: the two's complement bits of -index.
    const uint32_t value = static_cast<uint32_t>(-static_cast<int64_t>(index));
    return bond{asSignedHalf(value & LOW_HALF), asSignedHalf(value >> 16)};
}

int32_t markValue(const bond& b) {
    return static_cast<int32_t>(static_cast<int64_t>(b.order) * HALF_SPAN + static_cast<uint16_t>(b.neighbour));
}

void compress(molGraph& graph) {
    if (graph.atoms.size() <= 1 || !isTree(graph)) return;
    const int root = centroid(graph, 0).first;
    compressR(graph, root, -1, 0);
    graph.collapse();
    graph.printToCout();
}

int compressR(molGraph& graph, int atom, int parent, char bondOrder) {
    if (graph.atoms[atom].bonds.size() == 1) {
        std::string key = graph.atoms[atom].type;
        key.push_back(bondOrder);
        const int r = intern(key, [&] { return metaNode(graph.atoms[atom].type, key, bondOrder, {}, 1); });
        graph.atoms[atom].type = "X";
        return r;
    }
    const size_t degree = graph.atoms[atom].bonds.size();
    std::vector<int> entries(degree, UNFOLDED_ENTRY);
    int64_t weight = 0;
    for (size_t i = 0; i < degree; ++i) {
        const bond b = graph.atoms[atom].bonds[i];
        if (b.neighbour == parent) continue;
        const int r = compressR(graph, b.neighbour, atom, static_cast<char>(b.order));
        if (r == -1) {
            weight += STAYING_BRANCH_WEIGHT;
        } else {
            entries[i] = r;
            weight += metaGraph[r].weight;
        }
    }
    if (weight > MAX_FOLDED_WEIGHT) {
        for (size_t i = 0; i < degree; ++i)
            if (entries[i] != UNFOLDED_ENTRY) graph.atoms[atom].bonds[i] = compressionMark(entries[i]);
        graph.printToCout();
        return -1;
    }
    std::sort(entries.begin(), entries.end());
    // The parent bond's entry sorts last; the top of the tree has none.
    if (parent != -1) entries.pop_back();
    const std::string key = metaCast(graph.atoms[atom].type, bondOrder, entries);
    const int r = intern(key, [&] { return metaNode(graph.atoms[atom].type, key, bondOrder, entries, weight); });
    graph.atoms[atom].type = "X";
    graph.printToCout();
    return r;
}

std::string metaCast(std::string& type, char bondOrder, std::vector<int>& children) {
    std::string key = type;
    key.push_back(bondOrder);
    for (const int child : children) {
        const uint32_t bits = static_cast<uint32_t>(child);
        for (int byte = 0; byte < 4; ++byte) key.push_back(static_cast<char>((bits >> (8 * byte)) & 0xff));
    }
    return key;
}

void decompress(molGraph& graph) {
    // Indices, never references: decompressR appends atoms and bonds, which
    // moves both vectors, and the atoms it appends are visited too.
    for (size_t i = 0; i < graph.atoms.size(); ++i) {
        for (size_t j = 0; j < graph.atoms[i].bonds.size(); ++j) {
            const int32_t value = markValue(graph.atoms[i].bonds[j]);
            if (value >= 0) continue;
            const int64_t node = -static_cast<int64_t>(value);
            // A mark naming no node has nothing to regrow; it stays as it is.
            if (node >= static_cast<int64_t>(metaGraph.size())) continue;
            decompressR(graph, static_cast<int>(node), static_cast<int>(i));
            graph.atoms[i].bonds[j].order = 0;
        }
    }
    graph.collapse();
    graph.printToCout();
}

void decompressR(molGraph& graph, int node, int parent) {
    std::cout << "Recursing on: " << node << " " << parent << "\n";
    const int n = static_cast<int>(graph.atoms.size());
    graph.addAtom(metaGraph[node].type);
    if (parent >= 0)
        graph.addBond(n, parent, static_cast<int16_t>(static_cast<signed char>(metaGraph[node].bondOrder)));
    for (size_t k = 0; k < metaGraph[node].children.size(); ++k) decompressR(graph, metaGraph[node].children[k], n);
}

void fac() {
    for (size_t n = 1; n < factorials.size(); ++n) {
        std::vector<int> slots(n, -1);
        for (size_t j = 0; j < n; ++j) {
            slots[j] = 0;
            if (n == 1)
                factorials[1].push_back(slots);
            else
                facR(1, static_cast<int>(n), slots);
            slots[j] = -1;
        }
    }
}

void facR(int rank, int n, std::vector<int>& slots) {
    if (n < 1 || static_cast<size_t>(n) >= factorials.size()) return;
    for (int i = 0; i < n; ++i) {
        if (slots[i] != -1) continue;
        slots[i] = rank;
        if (rank + 1 < n)
            facR(rank + 1, n, slots);
        else
            factorials[n].push_back(slots);
        slots[i] = -1;
    }
}

bool adjacencyIso(const std::vector<float>& firstValues, const std::vector<float>& secondValues, molGraph& first,
                  molGraph& second, int root, std::vector<int>& candidates) {
    if (firstValues.size() < first.atoms.size() || secondValues.size() < second.atoms.size()) return false;
    if (root < 0 || static_cast<size_t>(root) >= first.atoms.size()) return false;
    adjacencyIsoAux aux;
    aux.firstValues = &firstValues;
    aux.secondValues = &secondValues;
    aux.firstGraph = &first;
    aux.secondGraph = &second;
    for (const int w : candidates) {
        if (w < 0 || static_cast<size_t>(w) >= second.atoms.size()) continue;
        std::vector<int> mapping(first.atoms.size(), -1);
        mapping[root] = w;
        if (adjacencyIsoR(aux, mapping, {root, w}, {-1, -1})) return true;
    }
    return false;
}

bool adjacencyIsoR(adjacencyIsoAux& aux, std::vector<int>& mapping, std::pair<int, int> pair,
                   std::pair<int, int> parents) {
    const int u = pair.first, v = pair.second;
    const int pu = parents.first, pv = parents.second;
    const atom& a = aux.firstGraph->atoms[u];
    const atom& b = aux.secondGraph->atoms[v];
    if ((*aux.firstValues)[u] != (*aux.secondValues)[v] || a.type != b.type || a.bonds.size() != b.bonds.size())
        return false;
    if (mapping[u] != -1 && pu != -1) return mapping[u] == v;
    const std::vector<int> saved = mapping;
    mapping[u] = v;
    const size_t m = a.bonds.size() - (pu != -1 ? 1 : 0);
    if (m == 0) return true;
    std::vector<size_t> firstChildren, secondChildren;
    for (size_t k = 0; k < a.bonds.size(); ++k)
        if (a.bonds[k].neighbour != pu) firstChildren.push_back(k);
    for (size_t k = 0; k < b.bonds.size(); ++k)
        if (b.bonds[k].neighbour != pv) secondChildren.push_back(k);
    // Beyond the table, or a parent met by more than one bond: nothing to try.
    if (m > static_cast<size_t>(MAX_PERMUTED_CHILDREN) || m >= factorials.size() || firstChildren.size() != m ||
        secondChildren.size() != m) {
        mapping = saved;
        return false;
    }
    const int firstCount = static_cast<int>(aux.firstGraph->atoms.size());
    const int secondCount = static_cast<int>(aux.secondGraph->atoms.size());
    for (const std::vector<int>& p : factorials[m]) {
        bool passes = true;
        for (size_t i = 0; i < m && passes; ++i) {
            const bond x = a.bonds[firstChildren[i]];
            const bond y = b.bonds[secondChildren[p[i]]];
            // A pair of different orders, or one leading out of its graph,
            // fails the permutation.
            if (!sameLowByte(x.order, y.order) || x.neighbour < 0 || x.neighbour >= firstCount ||
                y.neighbour < 0 || y.neighbour >= secondCount)
                passes = false;
            else if (mapping[x.neighbour] == -1)
                passes = adjacencyIsoR(aux, mapping, {x.neighbour, y.neighbour}, {u, v});
            else
                passes = mapping[x.neighbour] == y.neighbour;
        }
        if (passes) {
            mapping[u] = v;
            return true;
        }
        mapping = saved;
        mapping[u] = v;
    }
    mapping = saved;
    return false;
}
