// What the calculator's tests add to the common helpers: their fixtures, the
// calculator's id tables emptied with every new search graph, and the built
// veltrix run in a scratch folder.
#pragma once

#include <string>

#include "calculator/globals.h"
#include "calculator/shared/fatal.h"
#include "calculator/shared/shared_state.h"
#include "tests/common/test_helpers.h"

using namespace testhelpers;

inline std::string fixture(const std::string& name) { return testData("calculator/" + name); }

// Makes `graph` itself (no preprocessing) the search graph of a fresh
// calculation, with empty id tables.
inline void useAsSearchGraph(const molGraph& graph) {
    installSearchGraph(graph);
    bitsetHashTable.clear();
    graphHashMap.clear();
}

// Runs the built veltrix with `args` (already shell-quoted) inside `dir`.
inline runResult runVeltrix(const scratchFolder& dir, const std::string& args) {
    return runProgram(VELTRIX_BINARY, dir, args);
}
