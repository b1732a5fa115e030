// A graph pathway file that cannot be written, in every graph algorithm that
// writes one and in the battery: the run says so on standard error and ends
// with status 1, and its result file is written all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

struct lostPathwayCase {
    const char* name;
    const char* args;         // the input name and the options
    const char* pathwayFile;  // the file the run writes its pathway to
    const char* resultFile;
    const char* result;       // the result file, the ticks as T
};
void PrintTo(const lostPathwayCase& c, std::ostream* out) { *out << c.name; }

const char* const CHAIN9_RESULT = "chain9 has assembly index: 3\ntime to completion: T\n";

class LostPathway : public testing::TestWithParam<lostPathwayCase> {};

TEST_P(LostPathway, IsReportedAndTheResultIsStillWritten) {
    const lostPathwayCase& c = GetParam();
    for (obstacle what : {obstacle::folder, obstacle::fullDisk}) {
        scratchFolder dir;
        dir.copyIn(testData("suite/search/chain9.mol"), "chain9.mol");
        std::filesystem::create_directories(dir.file("unitTests/mol"));
        dir.copyIn(testData("suite/search/chain9.mol"), "unitTests/mol/chain9.mol");
        dir.copyIn(testData("suite/graph/chain7.mol"), "unitTests/mol/chain7.mol");
        std::ofstream(dir.file("list")) << "chain9\nchain7\n";
        block(dir, c.pathwayFile, what);
        const runResult r = runSuite(dir, c.args);
        const std::string run = std::string(c.args) + (what == obstacle::folder ? " (folder)" : " (full disk)");
        EXPECT_EQ(r.status, 1) << run;
        EXPECT_EQ(r.err, std::string("veltrix-suite: ") + c.pathwayFile + ": the pathway file cannot be written: " +
                             writeFailureOf(what) + "\n")
            << run;
        EXPECT_EQ(withoutTicks(readFile(dir.file(c.resultFile))), c.result) << run;
        // The battery goes on: the next molecule's pathway is written.
        if (std::string(c.name) == "battery") {
            EXPECT_NE(readFile(dir.file("chain7")).find("\"duplicates\""), std::string::npos) << run;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWriter, LostPathway,
    testing::Values(
        lostPathwayCase{"exact", "chain9 -runStrings=0", "chain9Pathway", "chain9Out", CHAIN9_RESULT},
        lostPathwayCase{"crystal", "chain9 -runStrings=0 -algoType=1", "chain9Pathway", "chain9Out", CHAIN9_RESULT},
        lostPathwayCase{"memorySaving", "chain9 -runStrings=0 -algoType=3", "chain9Pathway", "chain9Out",
                        CHAIN9_RESULT},
        // The battery names each pathway file by its list line.
        lostPathwayCase{"battery", "list -runStrings=0 -algoType=4", "chain9", "listOut",
                        "chain9 has assembly index: 3\ntime to completion: T\n"
                        "chain7 has assembly index: 3\ntime to completion: T\n"}),
    caseName());

// Runs that owe no pathway file are not troubled by what stands in its way.
TEST(LostPathway, RunsWithoutAPathwayEndWell) {
    for (const char* args :
         {"-runStrings=0 -pathway=0", "-runStrings=0 -algoType=2", "-runStrings=0 -algoType=3 -pathway=0"}) {
        scratchFolder dir;
        dir.copyIn(testData("suite/search/chain9.mol"), "chain9.mol");
        block(dir, "chain9Pathway", obstacle::folder);
        const runResult r = runSuite(dir, std::string("chain9 ") + args);
        EXPECT_EQ(r.status, 0) << args << r.err;
        EXPECT_EQ(r.err, "") << args;
        EXPECT_EQ(withoutTicks(readFile(dir.file("chain9Out"))), CHAIN9_RESULT) << args;
    }
}

}  // namespace
