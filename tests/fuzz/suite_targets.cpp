// Fuzz targets of veltrix-suite. A run reads the bytes as a molfile or else
// as a graph file, then every exact graph search (the recursive search, the
// stack branch and bound, the memory-saving search; with and without the
// pathway where they have one) must give the same index, and the crystal
// approximation one from there up to the bond count minus 1.
#include "tests/fuzz/suite_targets.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/graph_file_reader.h"
#include "calculator/shared/run/fatal.h"
#include "calculator/shared/shared_state.h"
#include "suite/core/globals.h"
#include "suite/core/molfile_reader.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_state.h"
#include "suite/graph/crystal_approximation.h"
#include "suite/graph/memory_saving_search.h"
#include "suite/graph/stack_search.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/suite/core/search_reset.h"

namespace {

using fuzzinput::brokenInvariant;
using fuzzinput::checkNeighbours;
using fuzzinput::readGraphFile;
using fuzzinput::processFile;

// Larger graphs can take seconds; a fuzzer wants thousands of runs a second.
constexpr int MAX_RUN_BONDS = 14;
// The program's start values of the settings a run puts back.
constexpr int DEFAULT_SEARCH_DEPTH = 1;
const char* const SOURCE_NAME = "fuzz input";
// What the stack branch and bound writes when the enumeration limit stopped it.
const char* const NO_INDEX = "?";

// The tables that only grow in the program, emptied so that a run depends
// on its own input alone.
void startInput() {
    refusalsInProcess = true;
    atypeHash.clear();
    coords.clear();
    metaKey.clear();
    atomMaskHash.clear();
    overlapKey.clear();
    overlapMaskHash.clear();
}

bool readMolfile(const uint8_t* data, size_t size, molGraph& graph) {
    std::vector<std::string> kept;
    return fuzzinput::readAccepted(data, size, graph,
                                   [&](std::ifstream& f, molGraph& g) { molfileParser(f, g, kept, SOURCE_NAME); });
}


// The program's start state, and the default search depth of a run.
void resetRunState() {
    suitereset::resetSearchState();
    searchDepth = DEFAULT_SEARCH_DEPTH;
}

struct searchRun {
    const char* name;
    bool pathway;
    std::function<void(molGraph&, std::ostream&)> search;
};

const std::vector<searchRun> EXACT_SEARCHES = {
    {"recursive search", false, dagRecursive},
    {"recursive search", true, dagRecursivePrint},
    {"stack branch and bound", false, bnbLight},
    {"memory-saving search", false, memSavingRecursive},
    {"memory-saving search", true, memSavingRecursivePrint},
};
const std::vector<searchRun> APPROXIMATIONS = {
    {"crystal approximation", false, bfaRecursive},
    {"crystal approximation", true, bfaRecursivePrint},
};

std::string describe(const searchRun& run) {
    return std::string(run.name) + (run.pathway ? " with the pathway" : " without the pathway");
}

// The index the search wrote as its last line; false when the stack branch
// and bound reported the enumeration limit instead.
bool runSearch(const searchRun& run, const molGraph& graph, long long& index) {
    resetRunState();
    isPathway = run.pathway;
    molGraph input = graph;
    std::ostringstream result;
    run.search(input, result);
    std::istringstream lines(result.str());
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    if (last == NO_INDEX) return false;
    std::istringstream words(last);
    if (!(words >> index)) brokenInvariant("the " + describe(run) + " ends with \"" + last + "\", not an index");
    return true;
}

}  // namespace

int fuzzSuiteMolfile(const uint8_t* data, size_t size) {
    startInput();
    molGraph graph;
    readMolfile(data, size, graph);
    coords.clear();
    return 0;
}

int fuzzSuiteRun(const uint8_t* data, size_t size) {
    startInput();
    molGraph graph;
    bool read = readMolfile(data, size, graph);
    if (!read) {
        graph = molGraph{};
        read = readGraphFile(data, size, graph);
    }
    coords.clear();
    if (!read || graph.bondCount > MAX_RUN_BONDS) return 0;

    inputFileName = SOURCE_NAME;
    moleculeName = processFile("pathway");
    bool haveExact = false;
    long long exact = 0;
    const searchRun* first = nullptr;
    try {
        for (const searchRun& run : EXACT_SEARCHES) {
            long long index = 0;
            if (!runSearch(run, graph, index)) continue;
            if (!haveExact) {
                haveExact = true;
                exact = index;
                first = &run;
            } else if (index != exact) {
                brokenInvariant("index " + std::to_string(exact) + " from the " + describe(*first) + ", " +
                                std::to_string(index) + " from the " + describe(run));
            }
        }
        for (const searchRun& run : APPROXIMATIONS) {
            long long index = 0;
            if (!runSearch(run, graph, index)) continue;
            if (haveExact && index < exact)
                brokenInvariant("the " + describe(run) + " gives " + std::to_string(index) + ", below the exact " +
                                std::to_string(exact));
            if (graph.bondCount > 0 && index > graph.bondCount - 1)
                brokenInvariant("the " + describe(run) + " gives " + std::to_string(index) + ", above " +
                                std::to_string(graph.bondCount) + " bonds minus 1");
        }
    } catch (const refusal&) {
    }
    isPathway = true;
    resetRunState();
    return 0;
}

const std::vector<fuzzinput::fuzzTarget>& fuzzinput::programTargets() {
    static const std::vector<fuzzTarget> targets = {
        {"fuzz_suite_molfile", fuzzSuiteMolfile},
        {"fuzz_suite_run", fuzzSuiteRun},
    };
    return targets;
}
