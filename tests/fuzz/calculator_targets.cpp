// Fuzz targets of veltrix. The readers run on the bytes as a file; a run
// reads them as a molfile or else as a graph file and computes the index
// with and without the pathway, which must agree.
#include "tests/fuzz/calculator_targets.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "calculator/branch_and_bound.h"
#include "calculator/globals.h"
#include "calculator/memo_records.h"
#include "calculator/molfile_reader.h"
#include "calculator/shared/graph_file_reader.h"
#include "calculator/shared/run/fatal.h"
#include "calculator/shared/shared_state.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using fuzzinput::brokenInvariant;
using fuzzinput::checkNeighbours;
using fuzzinput::readGraphFile;
using fuzzinput::processFile;

// Larger graphs can take seconds; a fuzzer wants thousands of runs a second.
constexpr int MAX_RUN_BONDS = 14;
const char* const SOURCE_NAME = "fuzz input";

// Type codes are handed out in order of first sight; starting each input
// afresh keeps a run independent of the inputs before it.
void startInput() {
    refusalsInProcess = true;
    atypeHash.clear();
}

bool readMolfile(const uint8_t* data, size_t size, molGraph& graph) {
    return fuzzinput::readAccepted(data, size, graph,
                                   [](std::ifstream& f, molGraph& g) { molfileParser(f, g, SOURCE_NAME); });
}


// Limits, best-so-far and memo as the program has them at start.
void resetRunState() {
    clearPathMap();
    minAssemblyPath = nullptr;
    minAIfound = -1;
    interruptFlag = false;
    runTimeMax = DEFAULT_RUN_TIME;
    ENUM_MAX = DEFAULT_ENUM_MAX;
    disjointCompensation = false;
    removedEdges.clear();
}

// The last line of the result file: the index.
long long resultIndex(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    std::istringstream words(last);
    long long index = 0;
    if (!(words >> index)) brokenInvariant("the result file ends with \"" + last + "\", not an index");
    return index;
}

}  // namespace

int fuzzCalculatorMolfile(const uint8_t* data, size_t size) {
    startInput();
    for (bool hydrogens : {false, true}) {
        removeHydrogens = hydrogens;
        molGraph graph;
        readMolfile(data, size, graph);
    }
    removeHydrogens = false;
    return 0;
}

int fuzzGraphFile(const uint8_t* data, size_t size) {
    startInput();
    molGraph graph;
    readGraphFile(data, size, graph);
    return 0;
}

int fuzzCalculatorRun(const uint8_t* data, size_t size) {
    startInput();
    // The parity of the length picks hydrogen removal, so a mutation can
    // turn it either way.
    removeHydrogens = size % 2 == 1;
    molGraph graph;
    bool read = readMolfile(data, size, graph);
    if (!read) {
        graph = molGraph{};
        read = readGraphFile(data, size, graph);
    }
    removeHydrogens = false;
    if (!read || graph.bondCount > MAX_RUN_BONDS) return 0;

    inputFileName = SOURCE_NAME;
    moleculeName = processFile("pathway");
    const std::string resultPath = processFile("result");
    long long indices[2] = {0, 0};
    for (bool pathway : {false, true}) {
        resetRunState();
        isPathway = pathway;
        molGraph input = graph;
        {
            std::ofstream out(resultPath, std::ios::trunc);
            try {
                improvedBnB(input, out);
            } catch (const refusal&) {
                isPathway = true;
                return 0;
            }
        }
        indices[pathway] = resultIndex(resultPath);
    }
    isPathway = true;
    resetRunState();
    if (indices[0] != indices[1])
        brokenInvariant("index " + std::to_string(indices[0]) + " without the pathway, " +
                        std::to_string(indices[1]) + " with it");
    if (indices[0] > graph.bondCount - 1)
        brokenInvariant("index " + std::to_string(indices[0]) + " above " + std::to_string(graph.bondCount) +
                        " bonds minus 1");
    return 0;
}

const std::vector<fuzzinput::fuzzTarget>& fuzzinput::programTargets() {
    static const std::vector<fuzzTarget> targets = {
        {"fuzz_calculator_molfile", fuzzCalculatorMolfile},
        {"fuzz_graph_file", fuzzGraphFile},
        {"fuzz_calculator_run", fuzzCalculatorRun},
    };
    return targets;
}
