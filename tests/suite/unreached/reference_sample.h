// What the tests of the approximations no option reaches share: a sample of
// the reference molecules of gdb13_1201 (read as the suite reads molfiles)
// and a driver's index as written to its result file.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "suite/core/molfile_reader.h"
#include "suite/core/recursive_search.h"
#include "tests/common/test_helpers.h"
#include "tests/suite/core/test_support.h"

namespace unreachedtest {

// Calls `check(file, molecule, published index)` for every `step`-th row of
// the index table; false when the reference molecules are absent.
inline bool forEachReferenceSample(int step,
                                   const std::function<void(const std::string&, molGraph&, int)>& check) {
    const auto rows = testhelpers::referenceSample(std::string(VELTRIX_MOLECULES_DIR) + "/gdb13_1201", step);
    if (rows.empty()) return false;
    for (const auto& [path, file, published] : rows) {
        molGraph molecule = suitetest::readReferenceMolecule(path, file);
        check(file, molecule, published);
    }
    return true;
}

// Small molecules with the exact indices worked out by hand.
struct handWorkedCase {
    const char* name;
    molGraph graph;
    int index;
};
inline std::vector<handWorkedCase> handWorkedMolecules() {
    using namespace testhelpers;
    return {
        {"four-bond chain", carbonChain(5), 2},
        {"six-bond chain", carbonChain(7), 3},
        {"no duplicated 2-bond subgraph", graphFromEdges("C C O N", {{0, 1}, {1, 2}, {2, 3}}), 2},
        // Each bond kind once: preprocessing leaves an empty root fragment.
        {"C-C-O", graphFromEdges("C C O", {{0, 1}, {1, 2}}), 1},
        {"two butanes", graphFromEdges("C C C C C C C C", {{0, 1}, {1, 2}, {2, 3}, {4, 5}, {5, 6}, {6, 7}}), 3},
        {"six-ring", carbonRing(6), 3},
    };
}

// Every 24th molecule of gdb13_1201 (51 molecules): `indexOf` gives an index
// between the published one and bonds - 1. Skips the test when the
// reference molecules are absent.
inline void expectReferenceSampleInRange(const std::function<int(molGraph&)>& indexOf) {
    const bool found = forEachReferenceSample(24, [&](const std::string& file, molGraph& molecule, int published) {
        const int bonds = molecule.bondCount;
        const int got = indexOf(molecule);
        EXPECT_GE(got, published) << file;
        EXPECT_LE(got, bonds - 1) << file;
    });
    if (!found) GTEST_SKIP() << "reference molecules not found under " << VELTRIX_MOLECULES_DIR;
}

// `molecule` set up as the search from the root sets it up (plain or
// pathway tables), its console swallowed; the root state.
inline lightAssemblyState preparedRoot(molGraph molecule, bool recording) {
    testing::internal::CaptureStdout();
    prepareSearch(molecule, recording);
    testing::internal::GetCapturedStdout();
    return rootState();
}

// The index `driver` writes for `molecule` into a file, after a reset of
// the tables; the line must end in "\n".
inline int indexWrittenBy(const std::function<void(molGraph&, std::ofstream&)>& driver, molGraph molecule) {
    suitetest::resetSearchState();
    testhelpers::scratchFolder dir;
    {
        std::ofstream out(dir.file("index"));
        driver(molecule, out);
    }
    const std::string written = testhelpers::readFile(dir.file("index"));
    EXPECT_FALSE(written.empty());
    if (written.empty()) return -1;
    EXPECT_EQ(written.back(), '\n');
    return std::stoi(written);
}

}  // namespace unreachedtest
