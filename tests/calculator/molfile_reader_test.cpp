// The calculator's molfile reader: hydrogen removal, line ends and the
// damaged files it refuses.
#include <gtest/gtest.h>

#include <fstream>

#include "calculator/molfile_reader.h"
#include "tests/calculator/test_support.h"

namespace {

struct molfileCase {
    bool dropHydrogens;
    size_t atoms;
    int bonds;
};

class MethaneMolfile : public testing::TestWithParam<molfileCase> {};

TEST_P(MethaneMolfile, ReportsFileCountsAndDumpsTheGraphAsRead) {
    const molfileCase c = GetParam();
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
    EXPECT_EQ(out.rfind("Detecting 5 atoms and 4 bonds\nThere are " + std::to_string(c.atoms) + " atoms", 0), 0u)
        << out;
    if (c.dropHydrogens) {
        EXPECT_EQ(out, "Detecting 5 atoms and 4 bonds\nThere are 1 atoms in the molecule-graph\n"
                       "Atom 1 is of type C and adjacent to atoms \n");
    }
}

INSTANTIATE_TEST_SUITE_P(HydrogenRemoval, MethaneMolfile,
                         testing::Values(molfileCase{false, 5, 4}, molfileCase{true, 1, 0}));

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

class BadInput : public testing::TestWithParam<refusedFile> {};

// Damaged files end the run with a message naming the file and the line,
// and a non-zero status, before any bond reaches a missing atom.
TEST_P(BadInput, IsRefusedWithFileAndLine) {
    const refusedFile c = GetParam();
    EXPECT_EXIT(readWith(molfileParser, fixture(c.file)), testing::ExitedWithCode(REFUSAL_STATUS), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, BadInput,
    testing::Values(refusedFile{"bond_to_missing_atom.mol", "bond_to_missing_atom.mol: line 9: .*atom 9 of 3"},
                    refusedFile{"truncated_bond_block.mol", "truncated_bond_block.mol: line 9: the file ends"},
                    refusedFile{"malformed_counts.mol", "malformed_counts.mol: line 4: .*not a number"},
                    // A negative order would reach the rebuilds as a bond no bond list can mirror.
                    refusedFile{"negative_bond_order.mol", "negative_bond_order.mol: line 7: bond order -1 is outside 0..32767"},
                    // Both were read as an empty molecule, with index -1.
                    refusedFile{"v3000_ethane.mol", "v3000_ethane.mol: line 4: a V3000 molfile; only V2000 molfiles are read"},
                    refusedFile{"negative_counts.mol", "negative_counts.mol: line 4: negative counts \\(-1 atoms, -2 bonds\\)"}));

class MalformedMolfile : public testing::TestWithParam<malformedFile> {};

// Files read as sound molecules before: the calculator's reader refuses each
// with the file and the line, and so does each program as built, with
// status 1 and no index.
TEST_P(MalformedMolfile, IsRefusedWithTheLineByTheReaderAndBothPrograms) {
    const malformedFile& c = GetParam();
    for (bool hydrogens : {false, true}) {
        restoreOnExit keep(removeHydrogens);
        removeHydrogens = hydrogens;
        const std::string path = malformedFixture(c);
        EXPECT_EQ(refusalInProcess(molfileParser, path), refusalOf(c, path)) << "removeHydrogens " << hydrogens;
    }
    const std::string input = std::string(c.file).substr(0, std::string(c.file).size() - std::string(".mol").size());
    for (const builtProgram& program : bothPrograms()) expectRefusedByProgram(program, c, input, c.file);
}

INSTANTIATE_TEST_SUITE_P(Readers, MalformedMolfile, testing::ValuesIn(malformedMolfiles()), caseName());

}  // namespace
