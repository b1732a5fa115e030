// Molecules built in code and the program-wide set-up the enumerations and
// searches expect, for the tests of graph algorithm 0.
#pragma once

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "suite/core/globals.h"
#include "suite/core/search_state.h"

namespace alg0test {

constexpr int DEFAULT_DISCHARGE = 30000000;

// Atoms of the given types joined by bonds (0-based atom pairs, order).
inline molGraph moleculeOf(const std::vector<std::string>& types,
                           const std::vector<std::pair<std::pair<int, int>, int>>& bonds) {
    molGraph g;
    for (const std::string& t : types) g.addAtom(t);
    for (const auto& b : bonds) g.addBond(b.first.first, b.first.second, static_cast<int16_t>(b.second));
    return g;
}

// n carbons in a chain of single bonds.
inline molGraph carbonChain(int n) {
    std::vector<std::pair<std::pair<int, int>, int>> bonds;
    for (int i = 0; i + 1 < n; ++i) bonds.push_back({{i, i + 1}, 1});
    return moleculeOf(std::vector<std::string>(n, "C"), bonds);
}

// n carbons in a ring of single bonds.
inline molGraph carbonRing(int n) {
    molGraph g = carbonChain(n);
    g.addBond(0, n - 1, 1);
    return g;
}

// Limits and counters back at their start values, id tables, memo and DAG
// emptied; the search graph is left to the test.
inline void resetSearchState() {
    clearPathMap();
    lightMaskHash.clear();
    lightKey.clear();
    lightMaskHashPrint.clear();
    lightKeyPrint.clear();
    lightAssemblyMap.clear();
    dag.clear();
    removedEdges.clear();
    runTimeMax = -1;
    ENUM_MAX = DEFAULT_ENUM_MAX;
    DISCHARGE_FREQUENCY = DEFAULT_DISCHARGE;
    interruptFlag = false;
    startTime = std::clock();
    minAIfound = -1;
}

// `g` itself as the search graph (no preprocessing), for the enumerations.
inline void useSearchGraph(const molGraph& g) {
    resetSearchState();
    targetMolecule = g;
    univEdgeList = targetMolecule.writeEdgeList();
    allEdges.reset();
    for (size_t i = 0; i < univEdgeList.size(); ++i) allEdges.set(i);
}

// Edges i, j, ... of univEdgeList as a mask.
inline edgeMask maskOf(const std::vector<int>& edgesIn) {
    edgeMask m;
    for (int i : edgesIn) m.set(i);
    return m;
}

}  // namespace alg0test
