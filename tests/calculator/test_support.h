// Helpers shared by the calculator tests: fixture paths, running the built
// program in a scratch folder, and installing a graph as the search graph.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "calculator/shared/fatal.h"
#include "calculator/globals.h"
#include "tests/common/test_helpers.h"

inline std::string fixture(const std::string& name) { return std::string(VELTRIX_TEST_DATA) + "/" + name; }

using testhelpers::fileExists;
using testhelpers::graphFromEdges;
using testhelpers::maskOf;
using testhelpers::readFile;

// Makes `graph` the search graph of a fresh calculation.
inline void useAsSearchGraph(const molGraph& graph) {
    targetMolecule = graph;
    univEdgeList = targetMolecule.writeEdgeList();
    allEdges.reset();
    for (size_t k = 0; k < univEdgeList.size(); ++k) allEdges.set(k);
    bitsetHashTable.clear();
    graphHashMap.clear();
}

struct runResult {
    int status;
    std::string out;
    std::string err;
};

// A scratch folder per test, removed when the test ends.
struct scratchFolder {
    std::string path;
    scratchFolder() {
        char pattern[] = "/tmp/veltrix-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~scratchFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    void copyIn(const std::string& fixtureName, const std::string& as) const {
        std::ofstream(file(as)) << readFile(fixture(fixtureName));
    }
};

// Runs the built veltrix with `args` (already shell-quoted) inside `dir`.
inline runResult runVeltrix(const scratchFolder& dir, const std::string& args) {
    const std::string command = "cd '" + dir.path + "' && '" + VELTRIX_BINARY + "' " + args + " > stdout.txt 2> stderr.txt";
    const int raw = std::system(command.c_str());
    runResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(dir.file("stdout.txt"));
    r.err = readFile(dir.file("stderr.txt"));
    std::remove(dir.file("stdout.txt").c_str());
    std::remove(dir.file("stderr.txt").c_str());
    return r;
}
