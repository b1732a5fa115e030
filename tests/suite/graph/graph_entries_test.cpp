// The entries of the further exact graph searches, run as built on molecules
// worked by hand: the stack branch and bound (algorithm 2), which never
// writes a pathway, and the memory-saving search (algorithm 3), which writes
// one unless -pathway=0. Both read molfiles only.
#include <gtest/gtest.h>

#include <string>

#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

struct indexCase {
    const char* name;
    const char* molfile;  // fixture path under tests/data
    int index;
};

struct algorithm {
    const char* option;
    bool writesPathway;
};
const algorithm EXACT_GRAPH_SEARCHES[] = {{"-algoType=2", false}, {"-algoType=3", true}};

class ExactGraphSearches : public testing::TestWithParam<indexCase> {};

TEST_P(ExactGraphSearches, WriteTheExactIndexAndTheirPathway) {
    const indexCase& c = GetParam();
    const std::string name = c.name;
    for (const algorithm& a : EXACT_GRAPH_SEARCHES) {
        for (bool pathway : {true, false}) {
            scratchFolder dir;
            dir.copyIn(testData(c.molfile), name + ".mol");
            const runResult r = runSuite(dir, name + " -runStrings=0 " + a.option + (pathway ? "" : " -pathway=0"));
            const std::string run = name + " " + a.option + (pathway ? "" : " -pathway=0");
            EXPECT_EQ(r.status, 0) << run << r.err;
            EXPECT_EQ(withoutTicks(readFile(dir.file(name + "Out"))),
                      name + " has assembly index: " + std::to_string(c.index) + "\ntime to completion: T\n")
                << run;
            const std::string written = readFile(dir.file(name + "Pathway"));
            if (!(pathway && a.writesPathway)) {
                EXPECT_FALSE(fileExists(dir.file(name + "Pathway"))) << run;
                continue;
            }
            for (const char* key : {"\"file_graph\"", "\"remnant\"", "\"duplicates\"", "\"removed_edges\""})
                EXPECT_NE(written.find(key), std::string::npos) << run << " " << key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HandWorked, ExactGraphSearches,
                         testing::Values(indexCase{"chain7", "suite/graph/chain7.mol", 3},  // 1, 2, 4, 6 bonds
                                         indexCase{"chain9", "suite/search/chain9.mol", 3},
                                         indexCase{"chain5", "suite/search/chain5.mol", 2},
                                         // One bond: the root already meets the target 0.
                                         indexCase{"one_bond", "suite/core/two_atoms.mol", 0},
                                         // No bond: the target is never met.
                                         indexCase{"one_atom", "suite/search/one_atom.mol", -1},
                                         // C-C and C-O: no duplicated subgraph, bonds - 1.
                                         indexCase{"c_c_o", "suite/search/c_c_o.mol", 1},
                                         indexCase{"aromatic", "suite/search/aromatic_ring_with_type6.mol", 4}),
                         caseName());

// A graph file of the name is not looked at: "No file found" and an empty
// result file.
TEST(ExactGraphSearchEntries, GraphFileIsNotRead) {
    for (const algorithm& a : EXACT_GRAPH_SEARCHES) {
        scratchFolder dir;
        std::ofstream(dir.file("chain")) << carbonChainGraphFile("chain", 5);
        const runResult r = runSuite(dir, std::string("chain -runStrings=0 ") + a.option);
        EXPECT_EQ(r.status, 0) << a.option;
        EXPECT_NE(r.out.find("opening chain\nNo file found\n"), std::string::npos) << a.option << r.out;
        EXPECT_TRUE(fileExists(dir.file("chainOut"))) << a.option;
        EXPECT_EQ(readFile(dir.file("chainOut")), "") << a.option;
    }
}

}  // namespace
