// The command line of veltrix-suite, run as a program in a scratch folder:
// the no-argument and help cases, the graph entry without input, the
// algoType values that run nothing, and the option values refused before
// any input is opened.
#include <gtest/gtest.h>

#include "core_test_support.h"

using namespace coretest;

namespace {

TEST(SuiteCommandLine, NoArgumentSaysNoFileSelected) {
    const std::string dir = scratchFolder("noarg");
    runResult r = runSuite(dir, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "no file selected\n");
    EXPECT_EQ(r.err, "");
}

TEST(SuiteCommandLine, HelpPrintsTheHelpTextVerbatim) {
    const std::string dir = scratchFolder("help");
    runResult r = runSuite(dir, "-help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, readFile(fixture("help_output.txt")));
}

TEST(SuiteCommandLine, HelpWithOptionsStillPrintsOnlyTheHelp) {
    const std::string dir = scratchFolder("help_opts");
    runResult r = runSuite(dir, "-help -runStrings=0 -fusionDepth=2");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, readFile(fixture("help_output.txt")));
}

TEST(SuiteCommandLine, MissingGraphInputLeavesAnEmptyResultFile) {
    const std::string dir = scratchFolder("nosuch");
    runResult r = runSuite(dir, "nosuch -runStrings=0");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "argv1: nosuch\nopening nosuch\nNo file found\n");
    ASSERT_TRUE(fileExists(dir + "/nosuchOut"));
    EXPECT_EQ(readFile(dir + "/nosuchOut"), "");
    EXPECT_FALSE(fileExists(dir + "/nosuchPathway"));
}

// Copies a fixture into the scratch folder under `as`.
void place(const std::string& dir, const std::string& name, const std::string& as) {
    std::ofstream(dir + "/" + as) << readFile(fixture(name));
}

// The result file: the header, the index line, then the time line.
void expectResult(const std::string& text, const std::string& name, const std::string& index) {
    const std::string head = name + " has assembly index: " + index + "\ntime to completion: ";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_EQ(text.back(), '\n');
}

TEST(SuiteGraphEntry, MolfileRunWritesResultAndPathway) {
    const std::string dir = scratchFolder("ccoRun");
    freshFolder(dir);
    place(dir, "c_c_o.mol", "cco.mol");
    runResult r = runSuiteIn(dir, "cco -runStrings=0");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("argv1: cco\nopening cco\nDetecting 3 atoms and 2 bonds\n", 0), 0u) << r.out;
    expectResult(readFile(dir + "/ccoOut"), "cco", "1");
    const std::string pathway = readFile(dir + "/ccoPathway");
    EXPECT_NE(pathway.find("\"removed_edges\""), std::string::npos);
}

TEST(SuiteGraphEntry, WithoutPathwayNoPathwayFile) {
    const std::string dir = scratchFolder("ccoNoPathway");
    freshFolder(dir);
    place(dir, "c_c_o.mol", "cco.mol");
    runResult r = runSuiteIn(dir, "cco -runStrings=0 -pathway=0");
    EXPECT_EQ(r.status, 0);
    expectResult(readFile(dir + "/ccoOut"), "cco", "1");
    EXPECT_FALSE(fileExists(dir + "/ccoPathway"));
}

// Without "name.mol" the file of the name itself is read as a graph file;
// with both present only the molfile is read.
TEST(SuiteGraphEntry, GraphFileWhenNoMolfile) {
    const std::string dir = scratchFolder("graphFile");
    freshFolder(dir);
    place(dir, "chain4_graph", "mol");
    runResult r = runSuiteIn(dir, "mol -runStrings=0");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Name of graph is: chain4\n"), std::string::npos);
    expectResult(readFile(dir + "/molOut"), "mol", "2");
    place(dir, "c_c_o.mol", "mol.mol");
    r = runSuiteIn(dir, "mol -runStrings=0");
    EXPECT_EQ(r.out.find("Name of graph is"), std::string::npos);
    expectResult(readFile(dir + "/molOut"), "mol", "1");
}

TEST(SuiteGraphEntry, DamagedMolfileLeavesAnEmptyResultFile) {
    const std::string dir = scratchFolder("damaged");
    freshFolder(dir);
    place(dir, "bond_to_missing_atom.mol", "bad.mol");
    runResult r = runSuiteIn(dir, "bad -runStrings=0");
    EXPECT_NE(r.status, 0);
    // The refusal names the program and the input file.
    EXPECT_EQ(r.err.rfind("veltrix-suite: bad.mol: line 7: ", 0), 0u) << r.err;
    EXPECT_EQ(readFile(dir + "/badOut"), "");
}

// A search graph beyond the 512-bit masks is refused before the search,
// naming the graph file it came from.
TEST(SuiteGraphEntry, SearchGraphBeyondTheMasksIsRefused) {
    const std::string dir = scratchFolder("beyondMasks");
    freshFolder(dir);
    // A chain of 600 carbons: 599 bonds of one kind, more than a mask holds.
    std::ofstream g(dir + "/long");
    g << "long\n600\n";
    for (int i = 1; i < 600; ++i) g << i << " " << i + 1 << " ";
    g << "\n";
    for (int i = 0; i < 600; ++i) g << "C ";
    g << "\n";
    for (int i = 1; i < 600; ++i) g << "1 ";
    g << "\n";
    g.close();
    runResult r = runSuiteIn(dir, "long -runStrings=0");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, "veltrix-suite: long: the search graph has 599 bonds; at most 512 fit in an edge mask\n");
    EXPECT_EQ(readFile(dir + "/longOut"), "");
    EXPECT_FALSE(fileExists(dir + "/longPathway"));
}

// The graph-file reader accepts any 16-bit colour; the preprocessing
// refuses a negative one before the search.
TEST(SuiteGraphEntry, NegativeEdgeColourIsRefused) {
    const std::string dir = scratchFolder("negative");
    freshFolder(dir);
    place(dir, "graph_with_negative_order", "neg");
    runResult r = runSuiteIn(dir, "neg -runStrings=0");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, "veltrix-suite: the molecule has a bond of negative order -2 between atoms 2 and 3\n");
    EXPECT_EQ(readFile(dir + "/negOut"), "");
}

struct silentCase {
    const char* name;
    const char* args;
};

class AlgoTypeOutsideTable : public ::testing::TestWithParam<silentCase> {};

// Only the echo of the input name; no file is made.
TEST_P(AlgoTypeOutsideTable, RunsNothing) {
    const silentCase& c = GetParam();
    const std::string dir = scratchFolder(c.name);
    runResult r = runSuite(dir, c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "argv1: water\n");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fileExists(dir + "/waterOut"));
}

INSTANTIATE_TEST_SUITE_P(Values, AlgoTypeOutsideTable,
                         ::testing::Values(silentCase{"graph7", "water -runStrings=0 -algoType=7"},
                                           silentCase{"graphMinus1", "water -runStrings=0 -algoType=-1"},
                                           silentCase{"string5", "water -algoType=5"},
                                           silentCase{"stringMinus1", "water -runStrings=1 -algoType=-1"}),
                         [](const ::testing::TestParamInfo<silentCase>& info) { return std::string(info.param.name); });

struct refusedCase {
    const char* name;
    const char* args;
    const char* messagePart;
};

class RefusedOption : public ::testing::TestWithParam<refusedCase> {};

// The refusal comes before "opening": no input is looked for, no file made.
TEST_P(RefusedOption, EndsWithAMessageBeforeTheInputIsOpened) {
    const refusedCase& c = GetParam();
    const std::string dir = scratchFolder(c.name);
    runResult r = runSuite(dir, c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "argv1: water\n");
    EXPECT_NE(r.err.find(c.messagePart), std::string::npos) << r.err;
    EXPECT_FALSE(fileExists(dir + "/waterOut"));
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedOption,
    ::testing::Values(refusedCase{"enumMaxAbc", "water -runStrings=0 -enumMax=abc", "enumMax"},
                      refusedCase{"dischargeAbc", "water -runStrings=0 -discharge=abc", "discharge"},
                      refusedCase{"dischargeZero", "water -runStrings=0 -discharge=0", "discharge"},
                      refusedCase{"algoTypeHuge", "water -algoType=99999999999", "algoType"},
                      refusedCase{"runStringsEmpty", "water -runStrings=", "runStrings"}),
    [](const ::testing::TestParamInfo<refusedCase>& info) { return std::string(info.param.name); });

}  // namespace
