// Subgraph extraction and connected-piece splitting over edge masks.
#include "calculator/shared/subgraph_extraction.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "calculator/shared/mask_words.h"
#include "calculator/shared/shared_state.h"

namespace {

// Find with full path compression, shared by both union-find kinds.
template <typename Node>
unsigned long findRoot(std::vector<Node>& nodes, unsigned long atom) {
    unsigned long root = atom;
    while (static_cast<unsigned long>(nodes[root].parent) != root) root = nodes[root].parent;
    while (atom != root) {
        unsigned long next = nodes[atom].parent;
        nodes[atom].parent = static_cast<int32_t>(root);
        atom = next;
    }
    return root;
}

// Union by rank of two distinct roots.
template <typename Node>
void unite(std::vector<Node>& nodes, unsigned long ra, unsigned long rb) {
    if (nodes[rb].rank < nodes[ra].rank) {
        nodes[rb].parent = static_cast<int32_t>(ra);
    } else {
        nodes[ra].parent = static_cast<int32_t>(rb);
        if (nodes[ra].rank == nodes[rb].rank) ++nodes[rb].rank;
    }
}

}  // namespace

unsigned long disjointSet::find(unsigned long atom) { return findRoot(nodes, atom); }
unsigned long ufdsSplit::find(unsigned long atom) { return findRoot(nodes, atom); }

molGraph constructFromEdgeList(molGraph& source, std::vector<edgeTriple>& edges, const edgeMask& mask, bool& cyclic) {
    molGraph result;
    constructFromEdgeListInto(result, source, edges, mask, cyclic);
    return result;
}

void constructFromEdgeListInto(molGraph& result, molGraph& source, std::vector<edgeTriple>& edges,
                               const edgeMask& mask, bool& cyclic) {
    // The atoms already in `result` are overwritten in place, so their type
    // strings and bond lists keep their storage for this subgraph.
    size_t used = 0;
    auto addAtomOf = [&](const atom& from) {
        if (used < result.atoms.size()) {
            std::string& type = result.atoms[used].type;
            // Element symbols of one length are mostly copied over each
            // other: character by character that stays inline, where the
            // string's assignment is a library call per atom.
            if (type.size() == from.type.size())
                for (size_t c = 0; c < type.size(); ++c) type[c] = from.type[c];
            else
                type = from.type;
            result.atoms[used].bonds.clear();
        } else {
            result.addAtom(from.type);
        }
        result.atoms[used].bonds.reserve(from.bonds.size());
        ++used;
    };
    result.bondCount = 0;
    cyclic = false;
    // Scratch of the union-find and the renumbering, kept between calls. A
    // subgraph meets few of the source's atoms, so only the entries the last
    // one set are reset instead of the whole tables; a node is written whole
    // when its atom is added.
    static disjointSet sets;
    static std::vector<int> newIndex;
    static std::vector<int> met;
    if (sets.nodes.size() < source.atoms.size()) sets.nodes.resize(source.atoms.size());
    // Number of each source atom in the subgraph, -1 before it is met.
    if (newIndex.size() < source.atoms.size()) newIndex.resize(source.atoms.size(), -1);
    for (int a : met) newIndex[a] = -1;
    met.clear();
    const size_t limit = maskedEdgeCount(edges.size());
    // The masked edges in ascending order.
    forEachSetBit(mask, [&](size_t k) {
        if (k >= limit) return;
        const int a = edges[k].first, b = edges[k].second, slot = edges[k].third;
        const bool hasA = newIndex[a] != -1, hasB = newIndex[b] != -1;
        if (!hasA && !hasB) {
            int n = static_cast<int>(used);
            newIndex[a] = n;
            newIndex[b] = n + 1;
            met.push_back(a);
            met.push_back(b);
            addAtomOf(source.atoms[a]);
            addAtomOf(source.atoms[b]);
            sets.nodes[n] = {n, 0};
            sets.nodes[n + 1] = {n, 0};
        } else if (!hasA || !hasB) {
            int present = hasA ? newIndex[a] : newIndex[b];
            int missing = hasA ? b : a;
            int n = static_cast<int>(used);
            newIndex[missing] = n;
            met.push_back(missing);
            addAtomOf(source.atoms[missing]);
            sets.nodes[n] = {present, 0};
        }
        const int na = newIndex[a], nb = newIndex[b];
        result.addBond(na, nb, lowByteOrder(source.atoms[a].bonds[slot].order));
        if (hasA && hasB) {
            unsigned long ra = sets.find(na), rb = sets.find(nb);
            if (ra == rb)
                cyclic = true;
            else
                unite(sets.nodes, ra, rb);
        }
    });
    result.atoms.resize(used);
}

void ufdsMaskConstruct(const edgeMask& mask, std::vector<edgeMask>& pieces) {
    // One union-find serves every split, so its storage is reused. A mask
    // touches few of the molecule's atoms, so only the nodes the last split
    // touched are reset rather than the whole table; a node is written whole
    // when the mask first touches its atom.
    static ufdsSplit uf;
    static std::vector<int> touched;
    if (uf.nodes.size() < targetMolecule.atoms.size()) uf.nodes.resize(targetMolecule.atoms.size());
    for (int a : touched) uf.nodes[a] = ufdsSplitNode();
    touched.clear();
    uf.pending.clear();
    uf.maxAtom = 0;
    const size_t limit = maskedEdgeCount(univEdgeList.size());
    forEachSetBit(mask, [&](size_t k) {
        if (k >= limit) return;
        const int a = univEdgeList[k].first, b = univEdgeList[k].second, e = static_cast<int>(k);
        const bool touchedA = uf.nodes[a].parent != -1, touchedB = uf.nodes[b].parent != -1;
        if (!touchedA && !touchedB) {
            uf.nodes[a] = {a, 0, e};
            uf.nodes[b] = {a, 0, e};
            touched.push_back(a);
            touched.push_back(b);
        } else if (!touchedA) {
            uf.nodes[a] = {b, 0, e};
            touched.push_back(a);
        } else if (!touchedB) {
            uf.nodes[b] = {a, 0, e};
            touched.push_back(b);
        } else {
            unsigned long ra = uf.find(a), rb = uf.find(b);
            uf.pending.emplace_back(static_cast<int>(rb), e);
            if (ra != rb) unite(uf.nodes, ra, rb);
            return;
        }
        uf.maxAtom = std::max({uf.maxAtom, a, b});
    });
    uf.split(pieces);
}

void ufdsSplit::split(std::vector<edgeMask>& pieces) {
    // Scratch kept between splits.
    static std::vector<int> pieceOfRoot;
    static std::vector<edgeMask> local;
    pieceOfRoot.assign(maxAtom + 1, -1);
    local.clear();
    for (int i = 0; i <= maxAtom && i < static_cast<int>(nodes.size()); ++i) {
        if (nodes[i].parent == -1) continue;
        unsigned long r = find(i);
        if (pieceOfRoot[r] == -1) {
            pieceOfRoot[r] = static_cast<int>(local.size());
            local.emplace_back();
        }
        local[pieceOfRoot[r]].set(nodes[i].edge);
    }
    for (const auto& p : pending) {
        // The recorded root may since have been united under another root.
        unsigned long r = find(p.first);
        local[pieceOfRoot[r]].set(p.second);
    }
    for (const edgeMask& piece : local)
        if (piece.count() >= 2) pieces.push_back(piece);
}
