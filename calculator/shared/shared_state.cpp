// Definitions of the program-wide variables of the shared code, with their
// values at start; the roles are in shared_state.h.
#include "calculator/shared/shared_state.h"

#include <utility>

std::string inputFileName;
molGraph targetMolecule;
std::vector<edgeTriple> univEdgeList;
std::vector<edgeTriple> originalEdgeList;
edgeMask allEdges;
std::unordered_map<std::string, int> atypeHash;
std::unordered_map<std::string, setterFunction> fptrTable;
long runTimeMax = DEFAULT_RUN_TIME;
int ENUM_MAX = DEFAULT_ENUM_MAX;
bool isPathway = true;

void installSearchGraph(molGraph searchGraph) {
    targetMolecule = std::move(searchGraph);
    univEdgeList = targetMolecule.writeEdgeList();
    // Edges or atoms beyond the masks would be dropped silently and give a
    // wrong index, so such a molecule is refused before anything is searched.
    checkMaskCapacity(univEdgeList, inputFileName);
    allEdges = firstEdges(univEdgeList.size());
}
