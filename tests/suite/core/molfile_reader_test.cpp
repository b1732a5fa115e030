// The suite's molfile reader: the lines it keeps, the normalised bond lines,
// the coordinates, hydrogens kept, and the damaged files it refuses.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <vector>

#include "suite/core/molfile_reader.h"
#include "tests/common/malformed_inputs.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// Opens the fixture and parses it into a fresh graph. Kept lines are appended to the caller's
// vector, and the fixture name is passed so that refusals can name the file.
molGraph readMolfile(const std::string& name, std::vector<std::string>& kept) {
    std::ifstream file(fixture(name));
    EXPECT_TRUE(file.is_open()) << name;
    molGraph g;
    molfileParser(file, g, kept, name);
    return g;
}

// Seven lines are kept for one bond and two atoms: the four header and count lines and the atom
// lines exactly as written, then the bond line rewritten with single spaces and two trailing
// spaces. The bond is stored at both ends, atom 0 pointing to 1 and atom 1 back to 0.
TEST(SuiteMolfileReader, KeepsHeaderCountsAtomLinesAndNormalisedBondLines) {
    std::vector<std::string> kept;
    molGraph g = readMolfile("two_atoms.mol", kept);
    const std::vector<std::string> expected = {
        "two atoms",
        "  made by hand",
        "",
        "  2  1  0  0  0  0  0  0  0  0999 V2000",
        "    1.5000    0.2500   -0.7500 C   0  0  0  0  0  0  0  0  0  0  0  0",
        "   -1.0000    2.0000    3.0000 O   0  0  0  0  0  0  0  0  0  0  0  0",
        "1 2 1 0 0 0 0  ",
    };
    EXPECT_EQ(kept, expected);
    ASSERT_EQ(g.atoms.size(), 2u);
    EXPECT_EQ(g.atoms[0].type, "C");
    EXPECT_EQ(g.atoms[1].type, "O");
    EXPECT_EQ(g.bondCount, 1);
    ASSERT_EQ(g.atoms[0].bonds.size(), 1u);
    EXPECT_EQ(g.atoms[0].bonds[0].neighbour, 1);
    EXPECT_EQ(g.atoms[0].bonds[0].order, 1);
    EXPECT_EQ(g.atoms[1].bonds[0].neighbour, 0);
}

// Reads are not reset between calls. Each read of two_atoms.mol appends 7 kept lines and 3
// coordinates per atom to the shared coords, so two reads add 2 × 2 × 3 = 12 values, the first six
// in file order.
TEST(SuiteMolfileReader, AppendsToKeptAndCoordinatesOnEveryRead) {
    std::vector<std::string> kept = {"earlier"};
    const size_t coordsBefore = coords.size();
    readMolfile("two_atoms.mol", kept);
    readMolfile("two_atoms.mol", kept);
    EXPECT_EQ(kept.size(), 1u + 7u + 7u);
    EXPECT_EQ(kept[0], "earlier");
    ASSERT_EQ(coords.size(), coordsBefore + 12u);
    const std::vector<double> firstRead(coords.begin() + coordsBefore, coords.begin() + coordsBefore + 6);
    EXPECT_EQ(firstRead, (std::vector<double>{1.5, 0.25, -0.75, -1.0, 2.0, 3.0}));
}

// Without a kept vector, the lines go into the shared fluff. The return value is the first line,
// the molecule's name.
TEST(SuiteMolfileReader, DefaultKeepsIntoFluff) {
    const size_t before = fluff.size();
    std::ifstream file(fixture("two_atoms.mol"));
    molGraph g;
    EXPECT_EQ(molfileParser(file, g), "two atoms");
    EXPECT_EQ(fluff.size(), before + 7u);
}

// The hydrogen case expects five atoms, with all four bonds on the carbon at index 0.
TEST(SuiteMolfileReader, KeepsHydrogens) {
    std::vector<std::string> kept;
    molGraph g = readMolfile("methane_with_hydrogens.mol", kept);
    ASSERT_EQ(g.atoms.size(), 5u);
    EXPECT_EQ(g.bondCount, 4);
    EXPECT_EQ(g.atoms[0].bonds.size(), 4u);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(g.atoms[i].type, "H");
}

// A trailing "\r" survives in kept header lines. The bond line is split on it like other
// whitespace, so the order still reads as 3.
TEST(SuiteMolfileReader, CarriageReturnsStayInKeptLinesButNotInBondLines) {
    std::vector<std::string> kept;
    molGraph g = readMolfile("crlf_line_ends.mol", kept);
    ASSERT_EQ(kept.size(), 7u);
    EXPECT_EQ(kept[0], "crlf\r");
    EXPECT_EQ(kept[6], "1 2 3 0  ");
    EXPECT_EQ(g.atoms[0].bonds[0].order, 3);
}

struct normalisedCase {
    const char* line;
    const char* expected;
};

// Each bond line is split on spaces, tabs and "\r", and the tokens are joined by one space with
// two spaces appended. For example, "  1  2  1  0" gives "1 2 1 0  ". An empty line gives a single
// space.
TEST(SuiteMolfileReader, NormalisedBondLines) {
    const normalisedCase cases[] = {
        {"  1  2  1  0  0  0  0", "1 2 1 0 0 0 0  "},
        {"  1  2  1  0", "1 2 1 0  "},
        {"100 99  2", "100 99 2  "},
        {"\t1\t2  1\r", "1 2 1  "},
        {"", " "},
    };
    for (const normalisedCase& c : cases) EXPECT_EQ(normalisedBondLine(c.line), c.expected) << c.line;
}

class DamagedMolfile : public ::testing::TestWithParam<refusedFile> {};

// Each refusal ends the process with status 1. EXPECT_EXIT runs the read in a child process so the
// suite survives, and it matches the message against the case's pattern.
TEST_P(DamagedMolfile, IsRefusedWithAMessage) {
    const refusedFile& c = GetParam();
    std::vector<std::string> kept;
    EXPECT_EXIT(readMolfile(c.file, kept), ::testing::ExitedWithCode(1), c.message);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedMolfile,
                         ::testing::Values(refusedFile{"bond_to_missing_atom.mol", "names atom 3 of 2 atoms"},
                                           refusedFile{"negative_bond_order.mol", "bond order -1"},
                                           refusedFile{"ends_before_bond_block.mol", "ends before"},
                                           refusedFile{"v3000_ethane.mol", "line 4: a V3000 molfile; only V2000"},
                                           refusedFile{"negative_counts.mol", "line 4: negative counts"}));

class MalformedMolfile : public ::testing::TestWithParam<malformedFile> {};

// The files the calculator's reader refuses (its tests run both programs on
// them) are refused by this reader with the same message, and nothing of
// them is kept.
TEST_P(MalformedMolfile, IsRefusedWithTheLineAsByTheCalculator) {
    const malformedFile& c = GetParam();
    const std::string path = malformedFixture(c);
    std::vector<std::string> kept;
    const size_t coordsBefore = coords.size();
    // Binds kept into the parser call, so refusalInProcess can supply its own stream, graph and
    // name.
    const auto read = [&](std::ifstream& file, molGraph& g, const std::string& name) {
        molfileParser(file, g, kept, name);
    };
    EXPECT_EQ(refusalInProcess(read, path), refusalOf(c, path));
    // Nothing is kept and no coordinates are added, so the refusal comes before anything is
    // appended to the shared or caller state.
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(coords.size(), coordsBefore);
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedMolfile, ::testing::ValuesIn(malformedMolfiles()), caseName());

// Every reference molecule reads whole: four kept lines before the blocks,
// one per atom and one per bond, and every bond stored at both ends.
TEST(SuiteMolfileReader, ReadsEveryReferenceMolecule) {
    const std::string folder = std::string(VELTRIX_MOLECULES_DIR) + "/gdb13_1201";
    DIR* dir = opendir(folder.c_str());
    // The test is skipped rather than failed when the folder is absent.
    if (!dir) GTEST_SKIP() << "reference molecules not found at " << folder;
    int read = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Only ".mol" names are read, which also passes over "." and "..".
        if (name.size() < 4 || name.substr(name.size() - 4) != ".mol") continue;
        std::ifstream file(folder + "/" + name);
        std::vector<std::string> kept;
        molGraph g;
        ::testing::internal::CaptureStdout();
        molfileParser(file, g, kept, name);
        ::testing::internal::GetCapturedStdout();
        // For two_atoms.mol the count is 4 + 2 + 1 = 7.
        EXPECT_EQ(kept.size(), 4u + g.atoms.size() + static_cast<size_t>(g.bondCount)) << name;
        size_t ends = 0;
        for (const atom& a : g.atoms) ends += a.bonds.size();
        // Each bond appears in the lists of both of its atoms, so the list lengths sum to twice
        // the bond count.
        EXPECT_EQ(ends, 2u * static_cast<size_t>(g.bondCount)) << name;
        ++read;
    }
    closedir(dir);
    EXPECT_EQ(read, 1201);
}

}  // namespace
