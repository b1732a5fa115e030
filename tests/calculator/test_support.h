// What the calculator's tests add to the common helpers: their fixtures, the
// calculator's id tables emptied with every new search graph, and the built
// veltrix (and veltrix-suite, for the shared readers) run in a scratch folder.
#pragma once

#include <string>
#include <vector>

#include "calculator/globals.h"
#include "calculator/shared/run/fatal.h"
#include "calculator/shared/shared_state.h"
#include "tests/common/malformed_inputs.h"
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

// The built programs that read molecule files through the shared readers:
// veltrix, and veltrix-suite (in graph mode) where it is built.
inline std::vector<builtProgram> bothPrograms() {
    std::vector<builtProgram> programs = {{"veltrix", VELTRIX_BINARY, ""}};
#ifdef VELTRIX_SUITE_BINARY
    programs.push_back({"veltrix-suite", VELTRIX_SUITE_BINARY, " -runStrings=0"});
#endif
    return programs;
}
