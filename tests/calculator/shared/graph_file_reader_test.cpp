// The graph-file reader: the five lines, the name, and the damaged files it
// refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "calculator/shared/graph_file_reader.h"
#include "calculator/shared/run/fatal.h"
#include "tests/calculator/test_support.h"

namespace {

// The graph files among the calculator's fixtures.
std::string graphFile(const std::string& name) { return testData("calculator/" + name); }

TEST(GraphFileReader, ReadsFiveLinesAndNamesTheGraph) {
    std::ifstream file(graphFile("c_c_o"));
    molGraph g;
    testing::internal::CaptureStdout();
    graphio(file, g);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Name of graph is: c_c_o\nThere are 3 atoms in the molecule-graph\n", 0), 0u) << out;
    ASSERT_EQ(g.atoms.size(), 3u);
    EXPECT_EQ(g.atoms[2].type, "O");
    EXPECT_EQ(g.bondCount, 2);
}

TEST(GraphFileReader, IgnoresExtraWordsOutsideTheEdgeLine) {
    scratchFolder dir;
    std::ofstream(dir.file("g")) << "benzene ring 6\n3\n2 1 2 3\nC C O Cl\n1 2 9\n";
    std::ifstream file(dir.file("g"));
    molGraph g;
    testing::internal::CaptureStdout();
    graphio(file, g);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Name of graph is: benzene\n", 0), 0u);
    EXPECT_EQ(g.bondCount, 2);
    EXPECT_EQ(g.atoms[1].bonds[0].neighbour, 0);  // "2 1" is added at vertex 2 first
    EXPECT_EQ(g.atoms[2].bonds[0].order, 2);
}

class BadGraphFile : public testing::TestWithParam<refusedFile> {};

// Damaged files end the run with a message naming the file and the line,
// and a non-zero status, before any edge reaches a missing vertex.
TEST_P(BadGraphFile, IsRefusedWithFileAndLine) {
    const refusedFile c = GetParam();
    EXPECT_EXIT(readWith(graphio, graphFile(c.file)), testing::ExitedWithCode(REFUSAL_STATUS), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, BadGraphFile,
    testing::Values(refusedFile{"truncated_graph", "truncated_graph: line 4: the file ends"},
                    refusedFile{"edge_to_missing_vertex", "edge_to_missing_vertex: line 3: edge 2 7"},
                    // Edges after a stray word, or a vertex without a partner,
                    // were dropped without a word.
                    refusedFile{"word_in_edge_line", "word_in_edge_line: line 3: \"x\" in the edge line is not a vertex number"},
                    refusedFile{"odd_edge_line", "odd_edge_line: line 3: the edge line has 5 vertex numbers"}));

class MalformedGraphFile : public testing::TestWithParam<malformedFile> {};

// Files read as sound graphs before (or, with a negative edge colour,
// refused by the suite alone and without the line): the reader refuses each
// with the file and the line, and so does each program as built, with
// status 1 and no index.
TEST_P(MalformedGraphFile, IsRefusedWithTheLineByTheReaderAndBothPrograms) {
    const malformedFile& c = GetParam();
    const std::string path = malformedFixture(c);
    EXPECT_EQ(refusalInProcess(graphio, path), refusalOf(c, path));
    for (const builtProgram& program : bothPrograms()) expectRefusedByProgram(program, c, c.file, c.file);
}

INSTANTIATE_TEST_SUITE_P(Readers, MalformedGraphFile, testing::ValuesIn(malformedGraphFiles()), caseName());

// A name given with ".mol" (or ".sdf"): the programs look for NAME.mol.mol
// (NAME.sdf.mol), find none and read the file itself as a graph file.
// Whatever line that fails at, the refusal adds how a molfile is named, and
// what to give instead; what is read and the status stay those of any
// refusal.
struct givenWithSuffix {
    const char* name;
    const char* fixture;  // under tests/data/calculator/
    const char* given;    // the file's name in the scratch folder and on the command line
    const char* refusal;  // all of it after "PROGRAM: "
};

inline void PrintTo(const givenWithSuffix& c, std::ostream* out) { *out << c.given; }

class GraphFileGivenWithSuffix : public testing::TestWithParam<givenWithSuffix> {};

TEST_P(GraphFileGivenWithSuffix, IsRefusedWithTheNameToGive) {
    const givenWithSuffix& c = GetParam();
    for (const builtProgram& program : bothPrograms()) {
        scratchFolder dir;
        std::filesystem::create_directories(std::filesystem::path(dir.file(c.given)).parent_path());
        dir.copyIn(graphFile(c.fixture), c.given);
        const runResult r = runProgram(program.binary, dir, std::string(c.given) + program.options);
        EXPECT_EQ(r.status, REFUSAL_STATUS) << program.name;
        EXPECT_EQ(r.err, std::string(program.name) + ": " + c.refusal + "\n");
        EXPECT_EQ(readFile(dir.file(std::string(c.given) + "Out")), "") << program.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, GraphFileGivenWithSuffix,
    testing::Values(
        // The usual slip: a molfile named with its suffix fails at its
        // second line, a blank or program line, as the vertex count.
        givenWithSuffix{"Molfile", "methane_explicit_h.mol", "methane.mol",
                        "methane.mol: line 2: the vertex count \"\" is not a number"
                        " (a molfile is named without \".mol\": give \"methane\")"},
        givenWithSuffix{"MolfileInAFolder", "methane_explicit_h.mol", "data/methane.mol",
                        "data/methane.mol: line 2: the vertex count \"\" is not a number"
                        " (a molfile is named without \".mol\": give \"data/methane\")"},
        // An SD file is read only as NAME.mol, and only its first record.
        givenWithSuffix{"SdFile", "two_records.sdf", "methane.sdf",
                        "methane.sdf: line 2: the vertex count \"hand-written,\" is not a number"
                        " (only NAME.mol is read as a molfile, and only its first record:"
                        " copy the file to \"methane.mol\" and give \"methane\")"},
        givenWithSuffix{"SdFileInAFolder", "two_records.sdf", "data/methane.sdf",
                        "data/methane.sdf: line 2: the vertex count \"hand-written,\" is not a number"
                        " (only NAME.mol is read as a molfile, and only its first record:"
                        " copy the file to \"data/methane.mol\" and give \"data/methane\")"},
        // Databases write the SD file's suffix in capitals as often.
        givenWithSuffix{"SdFileInCapitals", "two_records.sdf", "METHANE.SDF",
                        "METHANE.SDF: line 2: the vertex count \"hand-written,\" is not a number"
                        " (only NAME.mol is read as a molfile, and only its first record:"
                        " copy the file to \"METHANE.mol\" and give \"METHANE\")"},
        // Any refusal of the graph-file reader, not only the count's.
        givenWithSuffix{"TruncatedGraphFile", "truncated_graph", "g.mol",
                        "g.mol: line 4: the file ends before its vertex colours"
                        " (a molfile is named without \".mol\": give \"g\")"},
        // The programs add ".mol" as written: "METHANE.MOL" names no
        // molfile "METHANE.mol", so it gets no hint.
        givenWithSuffix{"OtherSuffix", "methane_explicit_h.mol", "METHANE.MOL",
                        "METHANE.MOL: line 2: the vertex count \"\" is not a number"}),
    caseName());

}  // namespace
