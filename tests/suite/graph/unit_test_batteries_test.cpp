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

// A line whose molfile is a folder or cannot be read is skipped as a missing
// one is, and the batch goes on.
TEST(UnitTestBattery, AMolfileThatCannotBeReadIsNotFound) {
    for (const obstacle kind : {obstacle::folder, obstacle::failingRead}) {
        scratchFolder dir;
        layOutBattery(dir);
        block(dir, "unitTests/mol/missing.mol", kind);
        const runResult r = runSuite(dir, "L -runStrings=0 -algoType=4 -pathway=0");
        const int k = static_cast<int>(kind);
        EXPECT_EQ(r.status, 0) << k << r.err;
        EXPECT_EQ(r.err, "") << k;
        EXPECT_NE(r.out.find("processing missing\nNo file found\nprocessing B\n"), std::string::npos) << k << r.out;
        EXPECT_EQ(occurrences(readFile(dir.file("LOut")), " has assembly index: "), 2u) << k;
    }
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

// A line whose pathway file would be the result file the batch is writing
// (by its name, as another path to it, or through a link) would put the
// pathway into the results and lose the result lines before it: it is
// reported and skipped like a line naming the list, and every other line
// keeps its result.
struct resultFileLine {
    const char* line;
    bool throughLink;  // the line names a symbolic link to the result file
};

class LineNamingTheResultFile : public testing::TestWithParam<resultFileLine> {};

TEST_P(LineNamingTheResultFile, IsSkippedAndEveryOtherResultKept) {
    const resultFileLine c = GetParam();
    scratchFolder dir;
    layOutBattery(dir);
    dir.copyIn(testData("suite/graph/chain7.mol"), "unitTests/mol/a.mol");
    dir.copyIn(testData("suite/search/aromatic_ring_with_type6.mol"), "unitTests/mol/b.mol");
    // The line's own molfile is there, so only the check keeps it out.
    dir.copyIn(testData("suite/graph/chain7.mol"), std::string("unitTests/mol/") + c.line + ".mol");
    if (c.throughLink) std::filesystem::create_symlink("L4Out", dir.file(c.line));
    std::ofstream(dir.file("L4")) << "a\n" << c.line << "\nb\n";

    const runResult r = runSuite(dir, "L4 -runStrings=0 -algoType=4");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(std::string("veltrix-suite: L4: a pathway file named \"") + c.line +
                         "\" would overwrite the result file; the line is skipped\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("processing a\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(std::string("processing ") + c.line + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("processing b\n"), std::string::npos) << r.out;

    const std::string results = readFile(dir.file("L4Out"));
    EXPECT_EQ(results.find('{'), std::string::npos) << results;
    EXPECT_EQ(withoutTicks(results), "a" + singleRunIndex("suite/graph/chain7.mol") + "\ntime to completion: T\nb" +
                                         singleRunIndex("suite/search/aromatic_ring_with_type6.mol") +
                                         "\ntime to completion: T\n");
    for (const char* name : {"a", "b"}) EXPECT_NE(readFile(dir.file(name)).find("\"file_graph\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(UnitTestBattery, LineNamingTheResultFile,
                         testing::Values(resultFileLine{"L4Out", false}, resultFileLine{"./L4Out", false},
                                         resultFileLine{"results", true}),
                         [](const testing::TestParamInfo<resultFileLine>& info) {
                             return std::string(info.param.throughLink ? "ThroughALink"
                                                : info.param.line[0] == '.' ? "AsAnotherPath"
                                                                            : "ByName");
                         });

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
