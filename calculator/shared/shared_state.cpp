// Definitions of the program-wide variables of the shared code, with their
// values at start; the roles are in shared_state.h.
#include "calculator/shared/shared_state.h"

#include <algorithm>
#include <utility>

#include "calculator/shared/mask_words.h"

molGraph targetMolecule;
std::vector<edgeTriple> univEdgeList;
std::vector<edgeTriple> originalEdgeList;
edgeMask allEdges;
std::vector<edgeMask> edgesAtAtom;
std::unordered_map<std::string, int> atypeHash;
std::unordered_map<std::string, setterFunction> fptrTable;
int ENUM_MAX = DEFAULT_ENUM_MAX;
bool isPathway = true;

void installSearchGraph(molGraph searchGraph) {
    targetMolecule = std::move(searchGraph);
    univEdgeList = targetMolecule.writeEdgeList();
    // Edges or atoms beyond the masks would be dropped silently and give a
    // wrong index, so such a molecule is refused before anything is searched.
    checkMaskCapacity(univEdgeList, inputFileName);
    allEdges = firstEdges(univEdgeList.size());
    edgesAtAtom.assign(std::min<size_t>(targetMolecule.atoms.size(), MASK_BITS), edgeMask());
    for (size_t e = 0; e < maskedEdgeCount(univEdgeList.size()); ++e)
        for (int end : {univEdgeList[e].first, univEdgeList[e].second})
            if (end >= 0 && static_cast<size_t>(end) < edgesAtAtom.size()) edgesAtAtom[end].set(e);
}

edgeMask edgesTouchingAtoms(const edgeMask& atoms) {
    edgeMask touching;
    forEachSetBit(atoms, [&](size_t a) {
        if (a < edgesAtAtom.size()) touching |= edgesAtAtom[a];
    });
    return touching;
}

edgeMask edgesTouchingEdges(const edgeMask& edges) {
    edgeMask touching;
    forEachSetBit(edges, [&](size_t e) {
        if (e >= univEdgeList.size()) return;
        for (int end : {univEdgeList[e].first, univEdgeList[e].second})
            if (end >= 0 && static_cast<size_t>(end) < edgesAtAtom.size()) touching |= edgesAtAtom[end];
    });
    return touching;
}
