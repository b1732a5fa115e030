// The command line of veltrix-suite, run as a program in a scratch folder:
// the no-argument and help cases, the graph entry without input, the option
// values refused before any input is opened, and a result file that cannot
// be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

TEST(SuiteCommandLine, NoArgumentSaysNoFileSelected) {
    scratchFolder dir;
    runResult r = runSuite(dir, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "no file selected\n");
    EXPECT_EQ(r.err, "");
}

TEST(SuiteCommandLine, HelpPrintsTheHelpTextVerbatim) {
    scratchFolder dir;
    runResult r = runSuite(dir, "-help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, readFile(fixture("help_output.txt")));
}

TEST(SuiteCommandLine, HelpWithOptionsStillPrintsOnlyTheHelp) {
    scratchFolder dir;
    runResult r = runSuite(dir, "-help -runStrings=0 -fusionDepth=2");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, readFile(fixture("help_output.txt")));
}

// A molecule file that is missing, a folder or cannot be read is no input:
// "No file found", status 0 and an empty result file; a molfile that cannot
// be read leaves the graph file of the name to be tried, as a missing one
// does.
class MissingGraphInput : public testing::TestWithParam<missingInputCase> {};

TEST_P(MissingGraphInput, IsNotFoundOrGivesWayToTheGraphFile) {
    const missingInputCase& c = GetParam();
    scratchFolder dir;
    layOutMissingInput(dir, c);
    const runResult r = runSuite(dir, "d -runStrings=0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(fileExists(dir.file("dOut")));
    if (c.graphFile) {
        EXPECT_EQ(withoutTicks(readFile(dir.file("dOut"))), "d has assembly index: 2\ntime to completion: T\n");
        return;
    }
    EXPECT_EQ(r.out, "argv1: d\nopening d\nNo file found\n");
    EXPECT_EQ(readFile(dir.file("dOut")), "");
    EXPECT_FALSE(fileExists(dir.file("dPathway")));
}

INSTANTIATE_TEST_SUITE_P(
    SuiteCommandLine, MissingGraphInput,
    testing::ValuesIn(missingInputCases()), caseName());

// The result file: the header, the index line, then the time line.
void expectResult(const std::string& text, const std::string& name, const std::string& index) {
    const std::string head = name + " has assembly index: " + index + "\ntime to completion: ";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_EQ(text.back(), '\n');
}

TEST(SuiteGraphEntry, MolfileRunWritesResultAndPathway) {
    scratchFolder dir;
    dir.copyIn(fixture("c_c_o.mol"), "cco.mol");
    runResult r = runSuite(dir, "cco -runStrings=0");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("argv1: cco\nopening cco\nDetecting 3 atoms and 2 bonds\n", 0), 0u) << r.out;
    expectResult(readFile(dir.file("ccoOut")), "cco", "1");
    const std::string pathway = readFile(dir.file("ccoPathway"));
    EXPECT_NE(pathway.find("\"removed_edges\""), std::string::npos);
}

TEST(SuiteGraphEntry, WithoutPathwayNoPathwayFile) {
    scratchFolder dir;
    dir.copyIn(fixture("c_c_o.mol"), "cco.mol");
    runResult r = runSuite(dir, "cco -runStrings=0 -pathway=0");
    EXPECT_EQ(r.status, 0);
    expectResult(readFile(dir.file("ccoOut")), "cco", "1");
    EXPECT_FALSE(fileExists(dir.file("ccoPathway")));
}

// Without "name.mol" the file of the name itself is read as a graph file;
// with both present only the molfile is read.
TEST(SuiteGraphEntry, GraphFileWhenNoMolfile) {
    scratchFolder dir;
    dir.copyIn(fixture("chain4_graph"), "mol");
    runResult r = runSuite(dir, "mol -runStrings=0");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Name of graph is: chain4\n"), std::string::npos);
    expectResult(readFile(dir.file("molOut")), "mol", "2");
    dir.copyIn(fixture("c_c_o.mol"), "mol.mol");
    r = runSuite(dir, "mol -runStrings=0");
    EXPECT_EQ(r.out.find("Name of graph is"), std::string::npos);
    expectResult(readFile(dir.file("molOut")), "mol", "1");
}

TEST(SuiteGraphEntry, DamagedMolfileLeavesAnEmptyResultFile) {
    scratchFolder dir;
    dir.copyIn(fixture("bond_to_missing_atom.mol"), "bad.mol");
    runResult r = runSuite(dir, "bad -runStrings=0");
    EXPECT_NE(r.status, 0);
    // The refusal names the program and the input file.
    EXPECT_EQ(r.err.rfind("veltrix-suite: bad.mol: line 7: ", 0), 0u) << r.err;
    EXPECT_EQ(readFile(dir.file("badOut")), "");
}

// A search graph beyond the 512-bit masks is refused before the search,
// naming the graph file it came from.
TEST(SuiteGraphEntry, SearchGraphBeyondTheMasksIsRefused) {
    scratchFolder dir;
    // A chain of 600 carbons: 599 bonds of one kind, more than a mask holds.
    std::ofstream(dir.file("long")) << carbonChainGraphFile("long", 600);
    runResult r = runSuite(dir, "long -runStrings=0");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, "veltrix-suite: long: the search graph has 599 bonds; at most 512 fit in an edge mask\n");
    EXPECT_EQ(readFile(dir.file("longOut")), "");
    EXPECT_FALSE(fileExists(dir.file("longPathway")));
}

// The graph-file reader refuses a negative colour, naming the line, before
// the search.
TEST(SuiteGraphEntry, NegativeEdgeColourIsRefused) {
    scratchFolder dir;
    dir.copyIn(fixture("graph_with_negative_order"), "neg");
    runResult r = runSuite(dir, "neg -runStrings=0");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, "veltrix-suite: neg: line 5: edge colour -2 is outside 0..32767\n");
    EXPECT_EQ(readFile(dir.file("negOut")), "");
}

struct refusedCase {
    const char* name;
    const char* args;
    const char* messagePart;
};

class RefusedOption : public ::testing::TestWithParam<refusedCase> {};

// The refusal comes before "opening": no input is looked for, no file made.
TEST_P(RefusedOption, EndsWithAMessageBeforeTheInputIsOpened) {
    const refusedCase& c = GetParam();
    scratchFolder dir;
    runResult r = runSuite(dir, c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "argv1: water\n");
    EXPECT_NE(r.err.find(c.messagePart), std::string::npos) << r.err;
    EXPECT_FALSE(fileExists(dir.file("waterOut")));
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedOption,
    ::testing::Values(refusedCase{"enumMaxAbc", "water -runStrings=0 -enumMax=abc", "enumMax"},
                      refusedCase{"dischargeAbc", "water -runStrings=0 -discharge=abc", "discharge"},
                      refusedCase{"dischargeZero", "water -runStrings=0 -discharge=0", "discharge"},
                      refusedCase{"algoTypeHuge", "water -algoType=99999999999", "algoType"},
                      // No algorithm of that number: it ran nothing and ended with status 0.
                      refusedCase{"graph7", "water -runStrings=0 -algoType=7", "option -algoType: 7 is outside 0..4"},
                      refusedCase{"graphMinus1", "water -runStrings=0 -algoType=-1", "-1 is outside 0..4"},
                      refusedCase{"string5", "water -algoType=5", "5 is outside 0..4"},
                      refusedCase{"stringMinus1", "water -runStrings=1 -algoType=-1", "-1 is outside 0..4"},
                      refusedCase{"runStringsEmpty", "water -runStrings=", "runStrings"}),
    caseName());

struct unwritableCase {
    const char* name;
    const char* input;    // fixture copied in
    const char* as;       // under this name
    const char* args;
};

class UnwritableResult : public ::testing::TestWithParam<unwritableCase> {};

// A folder where the result file should go: the result cannot be written,
// and the run says so and fails instead of ending as if it had succeeded.
TEST_P(UnwritableResult, IsRefused) {
    const unwritableCase& c = GetParam();
    scratchFolder dir;
    dir.copyIn(fixture(c.input), c.as);
    const std::string stem = std::string(c.args).substr(0, std::string(c.args).find(' '));
    std::filesystem::create_directory(dir.file(stem + "Out"));
    runResult r = runSuite(dir, c.args);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("veltrix-suite: " + stem + "Out: the result file cannot be written"), std::string::npos)
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, UnwritableResult,
    ::testing::Values(unwritableCase{"algorithm0", "c_c_o.mol", "cco.mol", "cco -runStrings=0"},
                      unwritableCase{"algorithm0Plain", "c_c_o.mol", "cco.mol",
                                     "cco -runStrings=0 -pathway=0"},
                      unwritableCase{"algorithm2", "c_c_o.mol", "cco.mol",
                                     "cco -runStrings=0 -algoType=2"},
                      unwritableCase{"graphFile", "chain4_graph", "chain",
                                     "chain -runStrings=0"},
                      unwritableCase{"strings", "c_c_o.mol", "lines", "lines"}),
    caseName());

}  // namespace
