// Helpers every test folder uses: reading files, and small graphs and masks
// written inline.
#pragma once

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "calculator/shared/molecule_graph.h"

namespace testhelpers {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

// Atoms from a blank-separated type list, bonds from index pairs.
inline molGraph graphFromEdges(const std::string& types, std::initializer_list<std::pair<int, int>> edges,
                               int16_t order = 1) {
    molGraph g;
    std::istringstream words(types);
    std::string t;
    while (words >> t) g.addAtom(t);
    for (const auto& e : edges) g.addBond(e.first, e.second, order);
    return g;
}

inline edgeMask maskOf(std::initializer_list<int> edges) {
    edgeMask m;
    for (int e : edges) m.set(e);
    return m;
}

}  // namespace testhelpers
