// A sample of the reference molecules of gdb13_1201 for the approximations
// no option reaches: each is read as the suite reads molfiles.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "suite/core/molfile_reader.h"
#include "tests/suite/core/test_support.h"

namespace unreachedtest {

// Calls `check(file, molecule, published index)` for every `step`-th row of
// the index table; false when the reference molecules are absent.
inline bool forEachReferenceSample(int step,
                                   const std::function<void(const std::string&, molGraph&, int)>& check) {
    const std::string base = std::string(VELTRIX_MOLECULES_DIR) + "/gdb13_1201/";
    std::ifstream index(base + "ma-index.csv");
    std::string line;
    if (!std::getline(index, line)) return false;
    for (int row = 0; std::getline(index, line); ++row) {
        if (row % step != 0) continue;
        const std::string file = line.substr(0, line.find(','));
        const int published = std::stoi(line.substr(line.find(',') + 1));
        std::ifstream molfile(base + file);
        molGraph molecule;
        testing::internal::CaptureStdout();
        molfileParser(molfile, molecule, fluff, file);
        testing::internal::GetCapturedStdout();
        check(file, molecule, published);
    }
    return true;
}

}  // namespace unreachedtest
