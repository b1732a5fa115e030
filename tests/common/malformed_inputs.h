// Damaged molecule files that both programs' readers refuse, each with the
// line and the reason its refusal must give, and the ways the tests read
// them: a reader in process, and a built program on the command line. The
// fixtures live under tests/data/calculator/, beside the other files the
// shared readers are tested on.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "calculator/shared/run/fatal.h"
#include "tests/common/test_helpers.h"

namespace testhelpers {

struct malformedFile {
    const char* name;  // the test case's name
    const char* file;  // the fixture under tests/data/calculator/
    int line;
    const char* why;  // what follows "FILE: line N: " in the refusal
};

// A case prints as its fixture in test reports.
inline void PrintTo(const malformedFile& c, std::ostream* out) { *out << c.file; }

// Each was read as a sound molecule before, with status 0 and an index.
inline const std::vector<malformedFile>& malformedMolfiles() {
    static const std::vector<malformedFile> files = {
        // " 2x" was read as 2, so the third bond line was never read.
        {"LetterAfterBondCount", "letter_after_bond_count.mol", 4, "\" 2x\" at column 4 is not a number"},
        // "2 1" was read as 2 atoms and " 0 " as no bonds.
        {"SpaceSeparatedCounts", "space_separated_counts.mol", 4, "\"2 1\" at column 1 is not a number"},
        {"NulAfterBondCount", "nul_after_bond_count.mol", 4, "\" 1\\x00\" at column 4 is not a number"},
        {"LetterInBondLine", "letter_in_bond_line.mol", 9, "\" 3x\" at column 4 is not a number"},
        {"BondToItself", "bond_to_itself.mol", 8, "the bond joins atom 2 to itself"},
        // Both were read as an atom of no type.
        {"AtomLineWithoutSymbol", "atom_line_without_symbol.mol", 6, "the atom line ends before its element symbol"},
        {"LettersInCoordinates", "letters_in_coordinates.mol", 6,
         "the atom line does not begin with three coordinates"},
    };
    return files;
}

inline const std::vector<malformedFile>& malformedGraphFiles() {
    static const std::vector<malformedFile> files = {
        {"LettersAfterVertexCount", "letters_after_vertex_count", 2, "the vertex count \"4abc\" is not a number"},
        {"EdgeToItself", "edge_to_itself", 3, "edge 2 2 joins vertex 2 to itself"},
        {"NulAfterVertexNumber", "nul_after_vertex_number", 3, "\"2\\x00\" in the edge line is not a vertex number"},
        {"NegativeEdgeColour", "negative_edge_colour", 5, "edge colour -1 is outside 0..32767"},
        {"LetterAfterEdgeColour", "letter_after_edge_colour", 5, "edge colour \"2x\" is not a number"},
    };
    return files;
}

inline std::string malformedFixture(const malformedFile& c) { return testData(std::string("calculator/") + c.file); }

// The refusal of `c` when the file is named `fileName`: "FILE: line N: why".
inline std::string refusalOf(const malformedFile& c, const std::string& fileName) {
    return fileName + ": line " + std::to_string(c.line) + ": " + c.why;
}

// The refusal `read(file, graph, fileName)` gives the file at `path`, kept
// in process; "" when the reader accepted it. The console output is dropped.
template <typename Read>
std::string refusalInProcess(Read read, const std::string& path) {
    restoreOnExit keep(refusalsInProcess);
    refusalsInProcess = true;
    std::ifstream file(path, std::ios::binary);
    molGraph graph;
    std::string message;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    try {
        read(file, graph, path);
    } catch (const refusal& r) {
        message = r.what();
    }
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return message;
}

// A built program and the options that make it read a molecule file and
// search it.
struct builtProgram {
    const char* name;
    const char* binary;
    const char* options;
};

// Runs `program` on the fixture of `c`, copied in as `input` (with ".mol"
// for a molfile, as the programs look for it), and expects the refusal
// "PROGRAM: FILE: line N: why" as all of standard error, status 1, and no
// index in the result file.
inline void expectRefusedByProgram(const builtProgram& program, const malformedFile& c, const std::string& input,
                                   const std::string& fileName) {
    scratchFolder dir;
    dir.copyIn(malformedFixture(c), fileName);
    const runResult r = runProgram(program.binary, dir, input + program.options);
    EXPECT_EQ(r.status, REFUSAL_STATUS) << program.name;
    EXPECT_EQ(r.err, std::string(program.name) + ": " + refusalOf(c, fileName) + "\n");
    EXPECT_EQ(readFile(dir.file(input + "Out")), "") << program.name;
}

}  // namespace testhelpers
