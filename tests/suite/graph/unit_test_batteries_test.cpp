// Graph algorithm 4, the unit-test batteries, run as built over a list in a
// scratch folder with its own unitTests/mol/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// A folder with unitTests/mol/A.mol (a chain of seven) and B.mol (an
// aromatic ring), and the list L of "A", "missing", "B".
void layOutBattery(const scratchFolder& dir) {
    std::filesystem::create_directories(dir.file("unitTests/mol"));
    dir.copyIn(testData("suite/graph/chain7.mol"), "unitTests/mol/A.mol");
    dir.copyIn(testData("suite/search/aromatic_ring_with_type6.mol"), "unitTests/mol/B.mol");
    std::ofstream(dir.file("L")) << "A\nmissing\nB\n";
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The index line a single crystal-approximation run gives the molecule.
std::string singleRunIndex(const std::string& molfile) {
    scratchFolder dir;
    dir.copyIn(testData(molfile), "m.mol");
    runSuite(dir, "m -runStrings=0 -algoType=1 -pathway=0");
    const std::string result = readFile(dir.file("mOut"));
    return result.substr(0, result.find('\n')).substr(std::string("m").size());
}

TEST(UnitTestBattery, WithoutPathwayListsEachMoleculeAndSkipsMissingOnes) {
    scratchFolder dir;
    layOutBattery(dir);
    const runResult r = runSuite(dir, "L -runStrings=0 -algoType=4 -pathway=0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("opening L\nprocessing A\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("processing missing\nNo file found\nprocessing B\n"), std::string::npos) << r.out;
    EXPECT_EQ(occurrences(r.out, "truncateTime: 0\n"), 2u) << r.out;
    EXPECT_EQ(withoutTicks(readFile(dir.file("LOut"))),
              "A" + singleRunIndex("suite/graph/chain7.mol") + "\ntime to completion: T\nB" +
                  singleRunIndex("suite/search/aromatic_ring_with_type6.mol") + "\ntime to completion: T\n");
    EXPECT_FALSE(fileExists(dir.file("A")));
}

// With the pathway each molecule's pathway file is named by its line.
TEST(UnitTestBattery, WithPathwayWritesAFilePerMolecule) {
    scratchFolder dir;
    layOutBattery(dir);
    const runResult r = runSuite(dir, "L -runStrings=0 -algoType=4");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("truncateTime"), std::string::npos);
    for (const char* name : {"A", "B"}) EXPECT_NE(readFile(dir.file(name)).find("\"file_graph\""), std::string::npos);
    EXPECT_FALSE(fileExists(dir.file("missing")));
    EXPECT_EQ(occurrences(readFile(dir.file("LOut")), " has assembly index: "), 2u);
}

TEST(UnitTestBattery, MissingListWritesNoResult) {
    scratchFolder dir;
    const runResult r = runSuite(dir, "L -runStrings=0 -algoType=4");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("opening L\nNo file found\n"), std::string::npos) << r.out;
    EXPECT_FALSE(fileExists(dir.file("LOut")));
}

// A line naming the list itself would have its pathway overwrite the list:
// it is reported and skipped, and the batch goes on.
TEST(UnitTestBattery, LineNamingTheListIsSkipped) {
    scratchFolder dir;
    layOutBattery(dir);
    std::ofstream(dir.file("L")) << "L\nA\n";
    const runResult r = runSuite(dir, "L -runStrings=0 -algoType=4");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("veltrix-suite: L: a pathway file named \"L\" would overwrite the list"), std::string::npos)
        << r.err;
    EXPECT_EQ(readFile(dir.file("L")), "L\nA\n");
    EXPECT_EQ(r.out.find("processing L\n"), std::string::npos);
    EXPECT_TRUE(fileExists(dir.file("A")));
}

// A molecule whose search graph does not fit the masks is reported and
// skipped; the next one is still computed.
TEST(UnitTestBattery, MoleculeBeyondTheMasksIsSkipped) {
    scratchFolder dir;
    layOutBattery(dir);
    {
        // 600 carbons in a chain: 599 bonds of one kind.
        std::ofstream big(dir.file("unitTests/mol/big.mol"));
        big << "big\n     veltrix          2D\n\n600599  0  0  0  0  0  0  0  0999 V2000\n";
        for (int i = 0; i < 600; ++i) big << "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n";
        for (int i = 1; i < 600; ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "%3d%3d  1  0\n", i, i + 1);
            big << line;
        }
        big << "M  END\n";
    }
    std::ofstream(dir.file("L")) << "big\nA\n";
    const runResult r = runSuite(dir, "L -runStrings=0 -algoType=4 -pathway=0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("unitTests/mol/big.mol: the search graph has 599 bonds"), std::string::npos) << r.err;
    EXPECT_EQ(occurrences(readFile(dir.file("LOut")), " has assembly index: "), 1u);
}

// A molecule with two bonds between the same atoms is reported and skipped
// the same way.
TEST(UnitTestBattery, MoleculeWithParallelBondsIsSkipped) {
    scratchFolder dir;
    layOutBattery(dir);
    dir.copyIn(testData("suite/graph/parallel_bonds.mol"), "unitTests/mol/twin.mol");
    std::ofstream(dir.file("L")) << "twin\nA\n";
    const runResult r = runSuite(dir, "L -runStrings=0 -algoType=4 -pathway=0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("unitTests/mol/twin.mol: atoms 2 and 3 are joined by more than one bond"), std::string::npos)
        << r.err;
    EXPECT_EQ(occurrences(readFile(dir.file("LOut")), " has assembly index: "), 1u);
}

}  // namespace
