// Molecule graph operations: atoms, the edge-list rule, the console dump and
// connected pieces.
#include "calculator/shared/molecule_graph.h"

#include <iostream>

#include "calculator/shared/run/fatal.h"

void molGraph::addAtom(std::string& type) {
    atoms.push_back(atom{type, {}});
}

// Each bond is stored at both of its atoms, so it is listed only from the end whose neighbour
// number is higher than its own: one edge per bond, ordered by lower atom and then by slot. An
// edge's number is its position in this list. For example, a bond of atoms 0 and 2 held in slot 1
// of atom 0 becomes {0, 2, 1}.
std::vector<edgeTriple> molGraph::writeEdgeList() {
    std::vector<edgeTriple> edges;
    for (size_t i = 0; i < atoms.size(); ++i) {
        const auto& bonds = atoms[i].bonds;
        for (size_t k = 0; k < bonds.size(); ++k) {
            // A bond whose neighbour is negative or equal to its own atom is never listed.
            if (bonds[k].neighbour > static_cast<int16_t>(i))
                edges.push_back({static_cast<short>(i), bonds[k].neighbour, static_cast<short>(k)});
        }
    }
    return edges;
}

void molGraph::printToCout() {
    std::cout << "There are " << atoms.size() << " atoms in the molecule-graph\n";
    for (size_t i = 0; i < atoms.size(); ++i) {
        // Atoms and neighbours are printed numbered from 1, as in the molfile.
        std::cout << "Atom " << i + 1 << " is of type " << atoms[i].type << " and adjacent to atoms ";
        for (const bond& b : atoms[i].bonds)
            std::cout << b.neighbour + 1 << " with bond order " << b.order << ", ";
        std::cout << "\n";
    }
}

void molGraph::disjointFragmentsR(std::vector<bool>& visited, int v) {
    // Iterative depth-first marking: the same set as the recursive walk, but a
    // long chain of thousands of atoms cannot exhaust the stack.
    std::vector<int> stack{v};
    visited[v] = true;
    while (!stack.empty()) {
        int a = stack.back();
        stack.pop_back();
        for (const bond& b : atoms[a].bonds) {
            if (!visited[b.neighbour]) {
                visited[b.neighbour] = true;
                stack.push_back(b.neighbour);
            }
        }
    }
}

int molGraph::countPieces() {
    std::vector<bool> visited(atoms.size(), false);
    int pieces = 0;
    // Each atom not yet marked starts a walk that marks its whole piece, so the walks are counted
    // once per piece; an empty graph has 0 pieces.
    for (size_t i = 0; i < atoms.size(); ++i) {
        if (!visited[i]) {
            disjointFragmentsR(visited, static_cast<int>(i));
            ++pieces;
        }
    }
    return pieces;
}

void molGraph::rebuildWithout(const char* droppedType, negativeOrderBonds negative) {
    constexpr int DROPPED = -1;
    // The first pass numbers the kept atoms in order so that the second pass can map both ends of
    // a bond. With atoms A, X, B and "X" dropped, newNumber is {0, -1, 1}.
    std::vector<int> newNumber(atoms.size(), DROPPED);
    molGraph rebuilt;
    for (size_t i = 0; i < atoms.size(); ++i) {
        if (droppedType && atoms[i].type == droppedType) continue;
        newNumber[i] = static_cast<int>(rebuilt.atoms.size());
        rebuilt.addAtom(atoms[i].type);
    }
    for (size_t i = 0; i < atoms.size(); ++i) {
        const int j = newNumber[i];
        if (j == DROPPED) continue;
        for (const bond& b : atoms[i].bonds) {
            // A kept negative-order bond may name no atom at all (a folded
            // branch's mark), so it is kept before its neighbour is looked at.
            if (b.order < 0 && negative == negativeOrderBonds::keptAtOneEnd) {
                rebuilt.atoms[j].bonds.push_back(b);
                continue;
            }
            const int n = b.neighbour;
            // Bonds to a neighbour outside the old atom list, to a dropped atom, or with order 0
            // are left out.
            if (n < 0 || n >= static_cast<int>(atoms.size()) || newNumber[n] == DROPPED || b.order == 0) continue;
            const int m = newNumber[n];
            // The bond is met again from its other end, so it is added only from its lower new
            // number, and addBond mirrors and counts it. An order of 258 is kept as 2.
            if (m > j) rebuilt.addBond(j, m, lowByteOrder(b.order));
        }
    }
    atoms = std::move(rebuilt.atoms);
    // Negative-order bonds kept at one end were pushed directly, so this count leaves them out.
    bondCount = rebuilt.bondCount;
}

void molGraph::removeAndCollapse() { rebuildWithout("COLLAPSE", negativeOrderBonds::rebuilt); }

void molGraph::collapse() { rebuildWithout("X", negativeOrderBonds::keptAtOneEnd); }

edgeMask firstEdges(size_t edges) {
    edgeMask all;
    // The mask is capped at MASK_BITS: 600 edges set only bits 0 to 511.
    for (size_t k = 0; k < maskedEdgeCount(edges); ++k) all.set(k);
    return all;
}

std::string maskCapacityProblem(const std::vector<edgeTriple>& edges) {
    if (edges.size() > static_cast<size_t>(MASK_BITS))
        return "the search graph has " + std::to_string(edges.size()) + " bonds; at most " +
               std::to_string(MASK_BITS) + " fit in an edge mask";
    // Only `second` is checked because it is the higher atom of each edge.
    for (const edgeTriple& e : edges) {
        if (!fitsInMask(e.second))
            return "a bond of the search graph touches atom " + std::to_string(e.second + 1) +
                   "; atoms numbered above " + std::to_string(MASK_BITS) + " do not fit in an atom mask";
    }
    return "";
}

void checkMaskCapacity(const std::vector<edgeTriple>& edges, const std::string& name) {
    const std::string problem = maskCapacityProblem(edges);
    if (!problem.empty()) refuse(name + ": " + problem);
}

molGraph::~molGraph() = default;
