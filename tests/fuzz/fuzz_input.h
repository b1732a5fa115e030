// What every fuzz target shares: the readers take an open file, so the bytes
// of one input are written to a file of this process first; the targets also
// share the shape the replay looks them up by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "calculator/shared/run/fatal.h"

namespace fuzzinput {

// A body runs one input and returns 0; a refusal of the input is a clean
// outcome, anything else escapes (or aborts) as the failure it is.
using fuzzBody = int (*)(const uint8_t* data, size_t size);

struct fuzzTarget {
    const char* name;  // the target's executable and its corpus folder under tests/data/fuzz/
    fuzzBody body;
};

// The targets of the program the replay is linked with (calculator_targets.cpp
// or suite_targets.cpp).
const std::vector<fuzzTarget>& programTargets();

// A file of this process under the temporary folder, named by `role` and the
// process id, so runs side by side never share one.
std::string processFile(const std::string& role);

// Writes the input to processFile("input") and opens it for reading.
std::ifstream openAsFile(const uint8_t* data, size_t size);

// A check of a target failed: the message, then abort, which both libFuzzer
// and the replay report as the failure it is.
[[noreturn]] void brokenInvariant(const std::string& what);
// Every bond of an accepted graph names an atom of the graph other than its
// own.
void checkNeighbours(const molGraph& graph);

// Reads the input with `read(file, graph)`: false when the reader refused
// it; an accepted graph must have every bond name another of its atoms.
template <typename Read>
bool readAccepted(const uint8_t* data, size_t size, molGraph& graph, Read read) {
    std::ifstream file = openAsFile(data, size);
    try {
        read(file, graph);
    } catch (const refusal&) {
        return false;
    }
    checkNeighbours(graph);
    return true;
}
// The same with the graph-file reader both programs share.
bool readGraphFile(const uint8_t* data, size_t size, molGraph& graph);

// Removes the files the targets write (input, pathway, result), once the
// process is done with them.
void removeProcessFiles();

}  // namespace fuzzinput
