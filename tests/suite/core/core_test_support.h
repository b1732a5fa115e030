// Helpers shared by the tests of the suite's graph core: fixture paths,
// small graphs written as edge lists, installing a graph as the search graph
// with empty tables, and running the built program in a scratch folder.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "suite/core/globals.h"
#include "tests/common/test_helpers.h"

namespace coretest {

inline std::string fixture(const std::string& name) { return std::string(VELTRIX_TEST_DATA) + "/core/" + name; }

using testhelpers::fileExists;
using testhelpers::graphFromEdges;
using testhelpers::maskOf;
using testhelpers::readFile;

// Makes `graph` the search graph of a fresh calculation: edge list, the
// mask of all edges, and empty id tables, memo and DAG.
inline void useAsSearchGraph(const molGraph& graph) {
    targetMolecule = graph;
    univEdgeList = targetMolecule.writeEdgeList();
    allEdges.reset();
    for (size_t k = 0; k < univEdgeList.size(); ++k) allEdges.set(k);
    lightKey.clear();
    lightMaskHash.clear();
    lightKeyPrint.clear();
    lightMaskHashPrint.clear();
    lightAssemblyMap.clear();
    dag.clear();
}

// Restores the settings and run-control values a test changes, so tests
// sharing the process see the program-start values.
struct settingsGuard {
    long runTime = runTimeMax;
    int discharge = DISCHARGE_FREQUENCY, enumMax = ENUM_MAX, depth = searchDepth, algo = algoType;
    int fusion = fusion_depth, increment = searchDepthIncrement, best = minAIfound;
    bool pathway = isPathway, strings = runStrings;
    std::string folder = pathwayFolder, name = moleculeName;
    ~settingsGuard() {
        runTimeMax = runTime;
        DISCHARGE_FREQUENCY = discharge;
        ENUM_MAX = enumMax;
        searchDepth = depth;
        algoType = algo;
        fusion_depth = fusion;
        searchDepthIncrement = increment;
        minAIfound = best;
        isPathway = pathway;
        runStrings = strings;
        pathwayFolder = folder;
        moleculeName = name;
    }
};

struct runResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Makes `folder` anew, empty.
inline void freshFolder(const std::string& folder) {
    const std::string cmd = "rm -rf '" + folder + "' && mkdir -p '" + folder + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
}

// Runs veltrix-suite with `args` inside the existing `folder`.
inline runResult runSuiteIn(const std::string& folder, const std::string& args) {
    std::string cmd = "cd '" + folder + "' && '" + VELTRIX_SUITE_BINARY + "' " + args + " > stdout.txt 2> stderr.txt";
    const int raw = std::system(cmd.c_str());
    runResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(folder + "/stdout.txt");
    r.err = readFile(folder + "/stderr.txt");
    return r;
}

// Runs veltrix-suite with `args` inside `folder` (created fresh).
inline runResult runSuite(const std::string& folder, const std::string& args) {
    freshFolder(folder);
    return runSuiteIn(folder, args);
}

inline std::string scratchFolder(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/veltrix_suite_core_" + std::to_string(getpid()) + "_" + name;
}

}  // namespace coretest
