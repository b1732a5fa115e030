// What the suite's tests add to the common helpers: their fixtures, the
// suite's tables, limits and counters back at their start values with every
// new search graph, the settings a test changes put back when it ends, and
// the built veltrix-suite run in a scratch folder.
#pragma once

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "suite/core/globals.h"
#include "suite/core/molfile_reader.h"
#include "suite/core/search_state.h"
#include "tests/common/test_helpers.h"
#include "tests/suite/core/search_reset.h"

namespace suitetest {

using namespace testhelpers;

using suitereset::DEFAULT_DISCHARGE;
using suitereset::resetSearchState;

inline std::string fixture(const std::string& name) { return testData("suite/core/" + name); }

// Makes `graph` itself (no preprocessing) the search graph of a fresh
// calculation.
inline void useAsSearchGraph(const molGraph& graph) {
    resetSearchState();
    installSearchGraph(graph);
}

// The settings and run-control values a test may change, put back when it
// ends.
struct settingsGuard : restoreOnExit {
    settingsGuard()
        : restoreOnExit(runTimeMax, DISCHARGE_FREQUENCY, ENUM_MAX, searchDepth, algoType, fusion_depth,
                        searchDepthIncrement, minAIfound, isPathway, runStrings, pathwayFolder, moleculeName) {}
};

// A class key that compares by `name` alone, for tables made by hand.
inline lightHash keyNamed(const std::string& name) {
    molGraph one;
    one.addAtom("C");
    lightHash key(one, 1, false, edgeMask());
    key.treeCanon = name;
    return key;
}

// Runs the built veltrix-suite with `args` (already shell-quoted) inside `dir`.
inline runResult runSuite(const scratchFolder& dir, const std::string& args) {
    return runProgram(VELTRIX_SUITE_BINARY, dir, args);
}

// The molfile `path` (named `file`), read as the suite reads molfiles, its
// console lines dropped.
inline molGraph readReferenceMolecule(const std::string& path, const std::string& file) {
    std::ifstream molfile(path);
    molGraph molecule;
    testing::internal::CaptureStdout();
    molfileParser(molfile, molecule, fluff, file);
    testing::internal::GetCapturedStdout();
    return molecule;
}

}  // namespace suitetest
