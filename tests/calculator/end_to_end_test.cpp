// The built veltrix run in a scratch folder: console, result and pathway files.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
// GCC 12 with the sanitizers warns about libstdc++'s own regex automaton
// (a false positive in the header, not in this file).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <string>
#include <vector>

#include "calculator/front_end.h"
#include "calculator/interrupt.h"
#include "tests/calculator/test_support.h"

namespace {

// The result file without its time figure.
std::string resultWithoutTime(const std::string& text) {
    return std::regex_replace(text, std::regex("time to completion: [0-9]+\n$"), "time to completion: T\n");
}

// The name veltrix is given for a file copied in as `file`.
std::string inputNameOf(std::string file) {
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".mol") == 0) file.resize(file.size() - 4);
    return file;
}

struct indexCase {
    const char* fixtureName;
    const char* inputName;  // as copied into the scratch folder
    const char* options;
    const char* result;     // result file, time figure as T
};

class Index : public testing::TestWithParam<indexCase> {};

TEST_P(Index, ResultFileHoldsTheExactIndex) {
    const indexCase c = GetParam();
    scratchFolder dir;
    dir.copyIn(fixture(c.fixtureName), c.inputName);
    const std::string name = inputNameOf(c.inputName);
    const runResult r = runVeltrix(dir, name + " " + c.options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(resultWithoutTime(readFile(dir.file(name + "Out"))), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, Index,
    testing::Values(
        indexCase{"chain5", "chain5", "", "chain5 has assembly index: 2\ntime to completion: T\n"},
        indexCase{"chain9", "chain9", "", "chain9 has assembly index: 3\ntime to completion: T\n"},
        indexCase{"c_c_o", "c_c_o", "", "c_c_o has assembly index: 1\ntime to completion: T\n"},
        indexCase{"one_atom", "one_atom", "", "one_atom has assembly index: -1\ntime to completion: T\n"},
        // Without vertices the graph file needs no edge, colour or order line.
        indexCase{"empty_graph_two_lines", "empty", "", "empty has assembly index: -1\ntime to completion: T\n"},
        indexCase{"two_triangles", "two_triangles", "", "two_triangles has assembly index: 3\ntime to completion: T\n"},
        indexCase{"two_triangles", "two_triangles", "-compensateDisjoint=1",
                  "two_triangles has assembly index: 2\ntime to completion: T\n"},
        indexCase{"methane_explicit_h.mol", "methane.mol", "", "methane has assembly index: 2\ntime to completion: T\n"},
        indexCase{"methane_explicit_h.mol", "methane.mol", "-removeHydrogens=1",
                  "methane has assembly index: -1\ntime to completion: T\n"},
        // An SD file copied to NAME.mol: its first record is the molecule,
        // its data items and the records after "$$$$" are not read.
        indexCase{"two_records.sdf", "sd.mol", "", "sd has assembly index: 2\ntime to completion: T\n"},
        // 11 joins less 5 saved: the triangle twice (2), the ring as two
        // three-bond paths (2), a two-bond path in a path and a triangle (1).
        indexCase{"six_ring_and_triangles", "rings", "", "rings has assembly index: 6\ntime to completion: T\n"},
        indexCase{"chain5", "chain5", "-enumMax=0",
                  "chain5 has assembly index: Subgraph enumeration limit reached\n3\ntime to completion: T\n"},
        indexCase{"chain5", "chain5", "-enumMax=-1 -enumMax=0",
                  "chain5 has assembly index: Subgraph enumeration limit reached\n3\ntime to completion: T\n"}));

TEST(Pathway, ChainOfFiveHasOneDuplicationStep) {
    scratchFolder dir;
    dir.copyIn(fixture("chain5"), "chain5");
    runVeltrix(dir, "chain5");
    EXPECT_EQ(readFile(dir.file("chain5Pathway")),
              "{\n\"file_graph\":[\n{\n"
              "\"Vertices\": [0,1,2,3,4],\n\"Edges\": [[0,1],[1,2],[2,3],[3,4]],\n"
              "\"VertexColours\": [\"C\",\"C\",\"C\",\"C\",\"C\"],\n"
              "\"EdgeColours\": [\"single\",\"single\",\"single\",\"single\"]\n"
              "}\n],\n\"remnant\":[\n{\n"
              "\"Vertices\": [0,1,2],\n\"Edges\": [[0,1],[1,2]],\n"
              "\"VertexColours\": [\"C\",\"C\",\"C\"],\n\"EdgeColours\": [\"single\",\"single\"]\n"
              "}\n],\n\"duplicates\":[\n"
              "{\"Left\":[[0,1],[1,2]],\"Right\":[[2,3],[3,4]]}\n],\n"
              "\"removed_edges\":[]\n}\n");
}

TEST(Pathway, RemovedBondsAreListedAndLeftOutOfTheRemnant) {
    scratchFolder dir;
    dir.copyIn(fixture("c_c_o"), "c_c_o");
    runVeltrix(dir, "c_c_o");
    const std::string pathway = readFile(dir.file("c_c_oPathway"));
    EXPECT_NE(pathway.find("\"remnant\":[\n{\n\"Vertices\": [],\n\"Edges\": [],\n\"VertexColours\": [],\n"
                           "\"EdgeColours\": []\n}"),
              std::string::npos)
        << pathway;
    EXPECT_NE(pathway.find("\"duplicates\":[\n\n],\n"), std::string::npos);
    const bool oneOrder = pathway.find("\"removed_edges\":[[0,1],[1,2]]") != std::string::npos;
    const bool otherOrder = pathway.find("\"removed_edges\":[[1,2],[0,1]]") != std::string::npos;
    EXPECT_TRUE(oneOrder || otherOrder) << pathway;
}

TEST(Pathway, OrdersWithoutAWordAreQuotedNumbers) {
    scratchFolder dir;
    std::ofstream(dir.file("odd")) << "odd\n4\n1 2 2 3 3 4\nC C C C\n7 0 5\n";
    runVeltrix(dir, "odd");
    EXPECT_NE(readFile(dir.file("oddPathway")).find("\"EdgeColours\": [\"7\",error,\"quintuple\"]"),
              std::string::npos);
}

// An earlier pathway file is replaced whole, through a temporary name of the
// run's own: the folder is left with the run's files alone, and a link at a
// name beside it (a link into another file) is neither removed nor written
// through.
TEST(Pathway, ReplacesAnEarlierFileAndLeavesNoOther) {
    scratchFolder dir;
    dir.copyIn(fixture("chain5"), "chain5");
    std::ofstream(dir.file("chain5Pathway")) << "an earlier pathway, longer than the new one will be";
    std::ofstream(dir.file("other")) << "another file";
    std::filesystem::create_symlink("other", dir.file("chain5Pathway.partial"));
    EXPECT_EQ(runVeltrix(dir, "chain5").status, 0);
    EXPECT_EQ(readFile(dir.file("other")), "another file");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("chain5Pathway.partial")));
    EXPECT_NE(readFile(dir.file("chain5Pathway")).find("{\"Left\":[[0,1],[1,2]],\"Right\":[[2,3],[3,4]]}"),
              std::string::npos);
    EXPECT_EQ(filesIn(dir.path),
              (std::vector<std::string>{"chain5", "chain5Out", "chain5Pathway", "chain5Pathway.partial", "other"}));
}

// Where no file can be made beside it (a folder the user may not write to),
// a pathway file that may itself be written is written in place. Root makes
// files in any folder, so under root the run is the unprivileged user's, in
// a folder of that user's.
TEST(Pathway, IsWrittenInPlaceWhereNoFileCanBeMadeBesideIt) {
    scratchFolder dir;
    const std::optional<otherUser> user = userOtherThanRoot();
    std::filesystem::permissions(dir.path, std::filesystem::perms::all);
    const std::string folder = dir.file("readOnly");
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(fixture("chain5"), folder + "/chain5");
    std::ofstream(folder + "/chain5Out") << "an earlier result";
    std::ofstream(folder + "/chain5Pathway") << "an earlier pathway";
    if (user) {
        for (const std::string& name : {folder, folder + "/chain5Out", folder + "/chain5Pathway"})
            ASSERT_EQ(chown(name.c_str(), user->uid, user->gid), 0);
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const runResult r = runProgram(VELTRIX_BINARY, dir, "readOnly/chain5", user);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    if (!r.skipped.empty()) GTEST_SKIP() << r.skipped;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile(folder + "/chain5Pathway").find("{\"Left\":[[0,1],[1,2]],\"Right\":[[2,3],[3,4]]}"),
              std::string::npos);
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"chain5", "chain5Out", "chain5Pathway"}));
}

TEST(Pathway, SwitchedOffWritesNoFile) {
    scratchFolder dir;
    dir.copyIn(fixture("chain5"), "chain5");
    EXPECT_EQ(runVeltrix(dir, "chain5 -pathway=0").status, 0);
    EXPECT_TRUE(fileExists(dir.file("chain5Out")));
    EXPECT_FALSE(fileExists(dir.file("chain5Pathway")));
}

TEST(CommandLine, NoArgument) {
    scratchFolder dir;
    const runResult r = runVeltrix(dir, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "no file selected\n");
}

TEST(CommandLine, HelpText) {
    scratchFolder dir;
    const runResult r = runVeltrix(dir, "--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("argv1: --help\n") + VELTRIX_HELP_TEXT + "\n");
    EXPECT_EQ(r.out.substr(r.out.size() - 8), "inputs.\n");
}

// A molecule file that is missing, a folder or cannot be read is no input:
// "No file found", status 0 and no file made; a molfile that cannot be read
// leaves the graph file of the name to be tried, as a missing one does.
class MissingInput : public testing::TestWithParam<missingInputCase> {};

TEST_P(MissingInput, IsNotFoundOrGivesWayToTheGraphFile) {
    const missingInputCase& c = GetParam();
    scratchFolder dir;
    layOutMissingInput(dir, c);
    const runResult r = runVeltrix(dir, "d");
    EXPECT_EQ(r.status, 0) << r.err;
    if (c.graphFile) {
        EXPECT_EQ(withoutTicks(readFile(dir.file("dOut"))), "d has assembly index: 2\ntime to completion: T\n");
        return;
    }
    EXPECT_EQ(r.out, "argv1: d\nopening d\nNo file found\n");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fileExists(dir.file("dOut")));
    EXPECT_FALSE(fileExists(dir.file("dPathway")));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, MissingInput,
    testing::ValuesIn(missingInputCases()), caseName());

TEST(CommandLine, MalformedOptionValuesAreRefusedBeforeAnyFileIsMade) {
    for (const char* option : {"-enumMax=abc", "-pathway=x", "-removeHydrogens=99999999999", "-compensateDisjoint="}) {
        scratchFolder dir;
        dir.copyIn(fixture("chain5"), "chain5");
        const runResult r = runVeltrix(dir, std::string("chain5 ") + option);
        EXPECT_NE(r.status, 0) << option;
        EXPECT_NE(r.err.find("option -"), std::string::npos) << option;
        EXPECT_EQ(r.out.find("opening"), std::string::npos) << option;
        EXPECT_FALSE(fileExists(dir.file("chain5Out"))) << option;
    }
}

// A folder where the result file should go: the run says so and fails,
// instead of ending with status 0 and no result.
TEST(CommandLine, AResultFileThatCannotBeWrittenIsRefused) {
    for (const char* input : {"chain5", "methane_explicit_h.mol"}) {
        scratchFolder dir;
        dir.copyIn(fixture(input), input);
        const std::string name = inputNameOf(input);
        std::filesystem::create_directory(dir.file(name + "Out"));
        const runResult r = runVeltrix(dir, name);
        EXPECT_EQ(r.status, 1) << input;
        EXPECT_NE(r.err.find("veltrix: " + name + "Out: the result file cannot be written"), std::string::npos)
            << r.err;
    }
}

struct writtenRunCase {
    const char* name;
    const char* fixtureName;
    const char* inputName;  // as copied into the scratch folder
    const char* index;
};
void PrintTo(const writtenRunCase& c, std::ostream* out) { *out << c.name; }

std::string resultOf(const std::string& name, const std::string& index) {
    return name + " has assembly index: " + index + "\ntime to completion: T\n";
}

class UnwritableFile : public testing::TestWithParam<writtenRunCase> {};

// A pathway file that cannot be written is reported and fails the run; the
// result is still written whole.
TEST_P(UnwritableFile, APathwayFileIsReportedAndTheResultStillWritten) {
    const writtenRunCase c = GetParam();
    const std::string name = inputNameOf(c.inputName);
    for (obstacle what : {obstacle::folder, obstacle::fullDisk}) {
        scratchFolder dir;
        dir.copyIn(fixture(c.fixtureName), c.inputName);
        block(dir, name + "Pathway", what);
        const runResult r = runVeltrix(dir, name);
        EXPECT_EQ(r.status, 1) << (what == obstacle::folder ? "folder" : "full disk");
        EXPECT_EQ(r.err,
                  "veltrix: " + name + "Pathway: the pathway file cannot be written: " + writeFailureOf(what) + "\n");
        EXPECT_EQ(resultWithoutTime(readFile(dir.file(name + "Out"))), resultOf(name, c.index));
    }
    // Without pathway output nothing is owed.
    scratchFolder dir;
    dir.copyIn(fixture(c.fixtureName), c.inputName);
    block(dir, name + "Pathway", obstacle::folder);
    const runResult r = runVeltrix(dir, name + " -pathway=0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(resultWithoutTime(readFile(dir.file(name + "Out"))), resultOf(name, c.index));
}

// A result file that takes the header but not the result (a full disk): the
// message keeps the index the search found, and the exit frees the memo
// records (the sanitizer build would report them lost otherwise: the search
// of the ring graph leaves enough of them to be seen).
TEST_P(UnwritableFile, AResultLostAfterTheSearchKeepsItsIndex) {
    const writtenRunCase c = GetParam();
    const std::string name = inputNameOf(c.inputName);
    scratchFolder dir;
    dir.copyIn(fixture(c.fixtureName), c.inputName);
    block(dir, name + "Out", obstacle::fullDisk);
    const runResult r = runVeltrix(dir, name);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "veltrix: " + name + "Out: the result file cannot be written: " +
                         writeFailureOf(obstacle::fullDisk) + "; the index was " + c.index + "\n");
    // The pathway is written before the result.
    EXPECT_NE(readFile(dir.file(name + "Pathway")).find("\"duplicates\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    GraphFileAndMolfile, UnwritableFile,
    testing::Values(writtenRunCase{"graphFile", "six_ring_and_triangles", "six_ring_and_triangles", "6"},
                    writtenRunCase{"molfile", "methane_explicit_h.mol", "methane.mol", "2"}),
    caseName());

TEST(CommandLine, MolfileIsPreferredAndAnOptionFirstIsAlsoTheInputName) {
    scratchFolder dir;
    dir.copyIn(fixture("chain5"), "water");
    dir.copyIn(fixture("c_c_o"), "water.mol");
    std::ofstream(dir.file("water.mol")) << readFile(fixture("methane_explicit_h.mol"));
    const runResult r = runVeltrix(dir, "water -pathwayFolder=out -colour=1");
    EXPECT_NE(r.out.find("Detecting 5 atoms and 4 bonds"), std::string::npos);
    EXPECT_EQ(readFile(dir.file("waterOut")).rfind("water has assembly index: 2\n", 0), 0u);

    const runResult early = runVeltrix(dir, "-runTime=9 -pathway=0");
    EXPECT_EQ(early.out, "argv1: -runTime=9\nopening -runTime=9\nNo file found\n");
}

TEST(BadInput, IsReportedWithANonZeroStatusAndAnEmptyResult) {
    const struct {
        const char* fixtureName;
        const char* inputName;
        const char* message;
    } cases[] = {{"bond_to_missing_atom.mol", "broken.mol", "veltrix: broken.mol: line 9: the bond names atom 9 of 3 atoms\n"},
                 {"truncated_graph", "truncated", "veltrix: truncated: line 4: the file ends before its vertex colours\n"}};
    for (const auto& c : cases) {
        scratchFolder dir;
        dir.copyIn(fixture(c.fixtureName), c.inputName);
        const std::string name = inputNameOf(c.inputName);
        const runResult r = runVeltrix(dir, name);
        EXPECT_EQ(r.status, REFUSAL_STATUS) << c.inputName;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(readFile(dir.file(name + "Out")), "");
        EXPECT_FALSE(fileExists(dir.file(name + "Pathway")));
    }
}

TEST(BadInput, SearchGraphBeyondTheMasksIsRefused) {
    scratchFolder dir;
    // A chain of 600 carbons: 599 bonds of one kind, more than a mask holds.
    std::ofstream(dir.file("long")) << carbonChainGraphFile("long", 600);
    const runResult r = runVeltrix(dir, "long");
    EXPECT_EQ(r.status, REFUSAL_STATUS);
    // The refusal names the program and the input file.
    EXPECT_EQ(r.err, "veltrix: long: the search graph has 599 bonds; at most 512 fit in an edge mask\n");
    EXPECT_FALSE(fileExists(dir.file("longPathway")));
}

// The handler is in place before main runs (this test program's main never
// installs it), so a signal in the first moments of a run is recorded too.
TEST(Interrupt, HandlerIsInstalledBeforeMain) {
    struct sigaction current {};
    ASSERT_EQ(sigaction(SIGINT, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, &signalHandler);
}

// The long search run with `options` (one argument or none) and interrupted
// once it has reported a first index; console output of both streams, and in
// `answer` the seconds from the signal to the end of the run.
runResult interruptedLongSearch(const scratchFolder& dir, const char* options, double* answer = nullptr) {
    runResult r;
    const pid_t child = fork();
    if (child < 0) return r;
    if (child == 0) {
        if (!freopen(dir.file("stdout.txt").c_str(), "w", stdout)) _exit(99);
        if (!freopen(dir.file("stderr.txt").c_str(), "w", stderr)) _exit(99);
        if (chdir(dir.path.c_str()) != 0) _exit(99);
        if (*options)
            execl(VELTRIX_BINARY, VELTRIX_BINARY, "long_search", options, static_cast<char*>(nullptr));
        else
            execl(VELTRIX_BINARY, VELTRIX_BINARY, "long_search", static_cast<char*>(nullptr));
        _exit(98);
    }
    // The first improvement line is printed from main, after the handler is
    // in place; the limit only guards against a run that never gets going.
    for (int i = 0; i < 12000 && readFile(dir.file("stdout.txt")).find("min AI found so far") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto signalled = std::chrono::steady_clock::now();
    kill(child, SIGINT);
    int raw = 0;
    waitpid(child, &raw, 0);
    if (answer) *answer = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(dir.file("stdout.txt"));
    r.err = readFile(dir.file("stderr.txt"));
    return r;
}

// A search that runs for many seconds, interrupted once it has reported a
// first index: the run ends with status 2, the interrupt line carries that
// index, the pathway file is written (also with pathway output off), the
// result file stays empty, and the answer comes well within a generous bound
// (it takes milliseconds; the bound catches a search that stopped looking at
// the signal, not a slow machine).
TEST(Interrupt, EndsTheRunWithTheBestPathwaySoFar) {
    for (const char* options : {"", "-pathway=0"}) {
        scratchFolder dir;
        dir.copyIn(fixture("long_search"), "long_search");
        double answer = 0;
        const runResult r = interruptedLongSearch(dir, options, &answer);
        EXPECT_LT(answer, 10.0) << options;
        EXPECT_EQ(r.status, 2) << options;
        const std::string& out = r.out;
        std::smatch line;
        ASSERT_TRUE(std::regex_search(out, line, std::regex("Interrupt signal received. Lowest AI found: (-?[0-9]+)\n$")))
            << out;
        std::string lastBest;
        const std::regex improvement("min AI found so far: ([0-9]+)\n");
        for (std::sregex_iterator it(out.begin(), out.end(), improvement), end;
             it != end; ++it)
            lastBest = (*it)[1];
        EXPECT_EQ(line[1], lastBest);
        EXPECT_EQ(readFile(dir.file("long_searchOut")), "");
        const std::string pathway = readFile(dir.file("long_searchPathway"));
        EXPECT_EQ(pathway.rfind("{\n\"file_graph\":[\n", 0), 0u) << options;
        EXPECT_NE(pathway.find("\"removed_edges\":["), std::string::npos) << options;
        ASSERT_GE(pathway.size(), 4u);
        EXPECT_EQ(pathway.substr(pathway.size() - 4), "]\n}\n") << options;
    }
}

// An interrupt whose pathway file cannot be written says so and still ends
// with the interrupt's status 2: the run was cut short, which says more
// than a lost file; the result file stays empty as after any interrupt.
TEST(Interrupt, APathwayThatCannotBeWrittenIsReportedAndTheStatusStaysTwo) {
    scratchFolder dir;
    dir.copyIn(fixture("long_search"), "long_search");
    std::filesystem::create_directory(dir.file("long_searchPathway"));
    const runResult r = interruptedLongSearch(dir, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("Interrupt signal received. Lowest AI found: "), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "veltrix: long_searchPathway: the pathway file cannot be written: " +
                         writeFailureOf(obstacle::folder) + "\n");
    EXPECT_EQ(readFile(dir.file("long_searchOut")), "");
}

// A time budget stops the same search with the best index found so far.
TEST(TimeLimit, StopsWithTheBestIndexSoFar) {
    scratchFolder dir;
    dir.copyIn(fixture("long_search"), "long_search");
    const runResult r = runVeltrix(dir, "long_search -runTime=300000 -pathway=0");
    EXPECT_EQ(r.status, 0);
    std::smatch m;
    const std::string result = readFile(dir.file("long_searchOut"));
    ASSERT_TRUE(std::regex_match(result, m, std::regex("long_search has assembly index: ([0-9]+)\ntime to completion: [0-9]+\n")))
        << result;
    EXPECT_LE(std::stoi(m[1]), 51);  // at most the 51 joins of its 52 bonds without reuse
}

}  // namespace
