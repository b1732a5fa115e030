// The molfile and graph-file readers.
#include <gtest/gtest.h>

#include "calculator/shared/graph_file_reader.h"
#include "calculator/shared/molfile_fields.h"
#include "calculator/molfile_reader.h"
#include "tests/calculator/test_support.h"

namespace {

// Each case pairs the removeHydrogens setting with the atom and bond counts the graph must hold
// after reading.
struct molfileCase {
    bool dropHydrogens;
    size_t atoms;
    int bonds;
};

class MethaneMolfile : public testing::TestWithParam<molfileCase> {};

TEST_P(MethaneMolfile, ReportsFileCountsAndDumpsTheGraphAsRead) {
    const molfileCase c = GetParam();
    // The global is set before reading and reset before any expectation runs, so a failed check
    // cannot leave hydrogen removal on for later tests.
    removeHydrogens = c.dropHydrogens;
    std::ifstream file(fixture("methane_explicit_h.mol"));
    molGraph g;
    testing::internal::CaptureStdout();
    const std::string title = molfileParser(file, g);
    const std::string out = testing::internal::GetCapturedStdout();
    removeHydrogens = false;
    EXPECT_EQ(title, "methane");
    EXPECT_EQ(g.atoms.size(), c.atoms);
    EXPECT_EQ(g.bondCount, c.bonds);
    // The comparison checks only the start of the output: the first line reports the file's own
    // counts (5 atoms, 4 bonds) even when hydrogens are dropped, and the graph's count follows.
    EXPECT_EQ(out.rfind("Detecting 5 atoms and 4 bonds\nThere are " + std::to_string(c.atoms) + " atoms", 0), 0u)
        << out;
    // With hydrogens dropped, the whole dump is fixed: one carbon, listed with no neighbours.
    if (c.dropHydrogens) {
        EXPECT_EQ(out, "Detecting 5 atoms and 4 bonds\nThere are 1 atoms in the molecule-graph\n"
                       "Atom 1 is of type C and adjacent to atoms \n");
    }
}

INSTANTIATE_TEST_SUITE_P(HydrogenRemoval, MethaneMolfile,
                         testing::Values(molfileCase{false, 5, 4}, molfileCase{true, 1, 0}));

// A file with CRLF line ends must give the same fields: the second atom's type is exactly "O", and
// the first bond's order reads as 2.
TEST(MolfileReader, CarriageReturnsDisturbNoField) {
    std::ifstream file(fixture("crlf_line_ends.mol"));
    molGraph g;
    testing::internal::CaptureStdout();
    molfileParser(file, g);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(g.atoms.size(), 2u);
    EXPECT_EQ(g.atoms[1].type, "O");
    EXPECT_EQ(g.atoms[0].bonds[0].order, 2);
}

TEST(MolfileReader, RebuildKeepsLowByteOfOrders) {
    // With hydrogen removal on the graph is always rebuilt: 200 becomes -56,
    // 256 becomes 0 but stays (the zero test comes before the cut).
    molGraph g = graphFromEdges("C C C", {});
    g.addBond(0, 1, 200);
    g.addBond(1, 2, 256);
    g.removeAndCollapse();
    // Atom 0's only bond is the 0–1 bond, and atom 1's second bond is the 1–2 bond. So the orders
    // 200 and 256 come out as 200 − 256 = −56 and 0.
    EXPECT_EQ(g.atoms[0].bonds[0].order, -56);
    EXPECT_EQ(g.atoms[1].bonds[1].order, 0);
    // Both bonds survive the rebuild, including the one whose order became 0.
    EXPECT_EQ(g.bondCount, 2);
}

TEST(MolfileFields, AreCutByColumnAndReadAsLeadingIntegers) {
    const struct {
        const char* line;
        size_t offset;
        int value;
    } cases[] = {{"  6  6  0", 0, 6}, {"  6  6  0", 3, 6}, {"100 99", 0, 100}, {"100 99", 3, 99},
                 {"1 2", 0, 1},       {"  1  2  4", 6, 4}, {" -1", 0, -1}};
    // Fields are 3-character columns read as leading integers. For "100 99", offset 0 gives 100
    // and offset 3 gives " 99", which is 99. For "1 2", offset 0 reads the column "1 2" only as
    // far as 1. A negative value, " -1", is returned as −1 by this function.
    for (const auto& c : cases) EXPECT_EQ(molfileField(c.line, c.offset, "f", 1), c.value) << c.line;
}

TEST(GraphFileReader, ReadsFiveLinesAndNamesTheGraph) {
    std::ifstream file(fixture("c_c_o"));
    molGraph g;
    testing::internal::CaptureStdout();
    graphio(file, g);
    const std::string out = testing::internal::GetCapturedStdout();
    // The output must start with the graph's name and then its atom count.
    EXPECT_EQ(out.rfind("Name of graph is: c_c_o\nThere are 3 atoms in the molecule-graph\n", 0), 0u) << out;
    ASSERT_EQ(g.atoms.size(), 3u);
    EXPECT_EQ(g.atoms[2].type, "O");
    EXPECT_EQ(g.bondCount, 2);
}

TEST(GraphFileReader, IgnoresExtraWordsAndAnUnpairedVertex) {
    scratchFolder dir;
    // The title line keeps only its first word. The edge line "2 1 2 3 3" gives the pairs (2,1)
    // and (2,3) and leaves the last 3 unpaired. The four types are more than the three vertices.
    // The orders "1 2 9" are matched to the two edges in turn.
    std::ofstream(dir.file("g")) << "benzene ring 6\n3\n2 1 2 3 3\nC C O Cl\n1 2 9\n";
    std::ifstream file(dir.file("g"));
    molGraph g;
    testing::internal::CaptureStdout();
    graphio(file, g);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Name of graph is: benzene\n", 0), 0u);
    EXPECT_EQ(g.bondCount, 2);
    // Vertices in the file count from 1, so "2 1" joins atoms 1 and 0 and is atom 1's first bond.
    EXPECT_EQ(g.atoms[1].bonds[0].neighbour, 0);  // "2 1" is added at vertex 2 first
    // The second edge, "2 3", takes the second order, 2.
    EXPECT_EQ(g.atoms[2].bonds[0].order, 2);
}

struct badInput {
    const char* file;
    // Picks molfileParser when true and graphio when false.
    bool molfile;
    const char* message;  // must appear on standard error
};

class BadInput : public testing::TestWithParam<badInput> {};

// Damaged files end the run with a message naming the file and the line,
// and a non-zero status, before any bond reaches a missing atom.
TEST_P(BadInput, IsRefusedWithFileAndLine) {
    const badInput c = GetParam();
    const std::string path = fixture(c.file);
    // The file and graph are made inside the death test's child, so the refusal ends that process
    // and not the test runner.
    auto read = [&] {
        std::ifstream file(path);
        molGraph g;
        if (c.molfile)
            molfileParser(file, g, path);
        else
            graphio(file, g, path);
    };
    EXPECT_EXIT(read(), testing::ExitedWithCode(REFUSAL_STATUS), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, BadInput,
    testing::Values(badInput{"bond_to_missing_atom.mol", true, "bond_to_missing_atom.mol: line 9: .*atom 9 of 3"},
                    badInput{"truncated_bond_block.mol", true, "truncated_bond_block.mol: line 9: the file ends"},
                    badInput{"malformed_counts.mol", true, "malformed_counts.mol: line 4: .*not a number"},
                    // A negative order would reach the rebuilds as a bond no bond list can mirror.
                    badInput{"negative_bond_order.mol", true, "negative_bond_order.mol: line 7: bond order -1 is outside 0..32767"},
                    badInput{"truncated_graph", false, "truncated_graph: line 4: the file ends"},
                    badInput{"edge_to_missing_vertex", false, "edge_to_missing_vertex: line 3: edge 2 7"}));

}  // namespace
