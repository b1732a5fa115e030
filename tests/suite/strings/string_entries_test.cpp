// The string mode as built: the line loop of algorithms 0 and 4, the result
// file with and without labels, the pathway files and their folder, and the
// interrupt during a long line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/suite/strings/string_test_support.h"

using namespace stringtest;

namespace {

std::string stringFixture(const std::string& name) { return testData("suite/strings/" + name); }

const char* const BARE_INDICES = "2\n2\n3\n3\n7\n1\n0\n-1\n";

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(StringMode, BareIndicesWithoutPathway) {
    scratchFolder dir;
    dir.copyIn(stringFixture("handworked.txt"), "in.txt");
    const runResult r = runSuite(dir, "in.txt -pathway=0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("in.txtOut")), BARE_INDICES);
    EXPECT_EQ(r.out.rfind("argv1: in.txt\nopening in.txt\nprocessing abab\n", 0), 0u) << r.out;
    EXPECT_EQ(occurrences(r.out, "processing "), 8u);
    // abab improves once on its root's index 3.
    const size_t abab = r.out.find("processing abab\n"), aaaa = r.out.find("processing aaaa\n");
    EXPECT_EQ(occurrences(r.out.substr(abab, aaaa - abab), " min AI found so far: 2\n"), 1u);
    EXPECT_FALSE(fileExists(dir.file("in.txt_0_Pathway")));
}

TEST(StringMode, LabelledLinesWithPathway) {
    scratchFolder dir;
    dir.copyIn(stringFixture("handworked.txt"), "in.txt");
    ASSERT_EQ(runSuite(dir, "in.txt").status, 0);
    EXPECT_EQ(withoutTicks(readFile(dir.file("in.txtOut"))),
              "abab has assembly index: 2\ntime to completion: T\naaaa has assembly index: 2\ntime to completion: T\n"
              "abcabc has assembly index: 3\ntime to completion: T\naaaaaaaa has assembly index: 3\n"
              "time to completion: T\nabracadabra has assembly index: 7\ntime to completion: T\n"
              "aa has assembly index: 1\ntime to completion: T\na has assembly index: 0\ntime to completion: T\n"
              " has assembly index: -1\ntime to completion: T\n");
    // Without a pathway folder the files land here; the lines without an
    // interval (a and the empty line) get none.
    for (int line : {0, 1, 2, 3, 4, 5}) EXPECT_TRUE(fileExists(dir.file("in.txt_" + std::to_string(line) + "_Pathway")));
    EXPECT_FALSE(fileExists(dir.file("in.txt_6_Pathway")));
    EXPECT_FALSE(fileExists(dir.file("in.txt_7_Pathway")));
}

// The unit test uses the label flag the other way round.
TEST(StringMode, UnitTestInvertsTheLabels) {
    scratchFolder dir;
    dir.copyIn(stringFixture("handworked.txt"), "in.txt");
    runResult r = runSuite(dir, "in.txt -algoType=4 -pathway=0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(occurrences(readFile(dir.file("in.txtOut")), " has assembly index: "), 8u);
    EXPECT_EQ(occurrences(r.out, "enumTime: 0\nufdsMaskTime: 0\nfragmentTime: 0\ncanonTime: 0\nassemblyHashTime: 0\n"
                                 "splitTime: 0\nshadowTime: 0\nsortTime: 0\naknTime: 0\n"),
              8u);
    EXPECT_EQ(r.out.find("time to completion: "), std::string::npos);

    r = runSuite(dir, "in.txt -algoType=4");
    EXPECT_EQ(readFile(dir.file("in.txtOut")), BARE_INDICES);
    EXPECT_EQ(r.out.find("enumTime"), std::string::npos);
    EXPECT_EQ(occurrences(r.out, "time to completion: "), 1u);
    EXPECT_EQ(r.out.rfind("time to completion: "), r.out.rfind('\n', r.out.size() - 2) + 1);
}

TEST(StringMode, MissingInputMakesNoResultFile) {
    scratchFolder dir;
    const runResult r = runSuite(dir, "missing.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "argv1: missing.txt\nopening missing.txt\nNo file found\n");
    EXPECT_FALSE(fileExists(dir.file("missing.txtOut")));
}

// data/in.txt of abab, ab, aa with stringPathways/ present: the first line's
// file is the writer's example, the second (no interval) has none.
TEST(StringPathways, FilesInThePathwayFolder) {
    scratchFolder dir;
    std::filesystem::create_directories(dir.file("stringPathways"));
    std::filesystem::create_directories(dir.file("data"));
    dir.copyIn(stringFixture("three_lines.txt"), "data/in.txt");
    ASSERT_EQ(runSuite(dir, "data/in.txt").status, 0);
    EXPECT_EQ(readFile(dir.file("stringPathways/data_in.txt_0_Pathway")),
              "{\n\"file_graph\":[\n{\n\"Fragments\": [\"abab\"],\n\"Positions\": [0]\n}\n],\n\"remnant\":[\n{\n"
              "\"Fragments\": [\"ab\"],\n\"Positions\": [0]\n}\n],\n\"duplicates\":[\n"
              "{\"Left\": [0, 2],\"Right\": [2, 2]}\n]\n}\n");
    EXPECT_FALSE(fileExists(dir.file("stringPathways/data_in.txt_1_Pathway")));
    EXPECT_TRUE(fileExists(dir.file("stringPathways/data_in.txt_2_Pathway")));
    EXPECT_FALSE(fileExists(dir.file("data_in.txt_0_Pathway")));
}

// A relative folder means the same folder for every line.
TEST(StringPathways, RelativeFolderIsTheSameForEveryLine) {
    scratchFolder dir;
    std::filesystem::create_directories(dir.file("work"));
    dir.copyIn(stringFixture("three_lines.txt"), "work/in.txt");
    const std::string command = "cd '" + dir.file("work") + "' && '" + VELTRIX_SUITE_BINARY +
                                "' in.txt -pathwayFolder=.. > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fileExists(dir.file("in.txt_0_Pathway")));
    EXPECT_TRUE(fileExists(dir.file("in.txt_2_Pathway")));
    EXPECT_FALSE(fileExists(dir.file("work/in.txt_2_Pathway")));
}

// A long line stopped after half a second of processor time: the interrupt
// line with that line's best, status 2, and the pathway file named after the
// input path.
TEST(StringMode, InterruptDuringALongLine) {
    scratchFolder dir;
    dir.copyIn(stringFixture("long_line.txt"), "long.txt");
    int lowest = 0;
    const runResult r = interruptAfter(VELTRIX_SUITE_BINARY, dir, "long.txt", "0.5", lowest);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_GE(lowest, 0) << r.out;
    EXPECT_LE(lowest, 49);
    EXPECT_NE(readFile(dir.file("long.txt_0_Pathway")).find("\"duplicates\":["), std::string::npos);
}

}  // namespace

namespace {

// A result file that cannot be written (a folder stands in its way) is
// refused, not lost in silence.
TEST(StringMode, UnwritableResultFileIsRefused) {
    scratchFolder dir;
    dir.copyIn(stringFixture("three_lines.txt"), "in.txt");
    std::filesystem::create_directories(dir.file("in.txtOut"));
    const runResult r = runSuite(dir, "in.txt -pathway=0");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "veltrix-suite: in.txtOut: the result file cannot be written: " +
                         writeFailureOf(obstacle::folder) + "\n");
}

// A carriage return before the newline belongs to the string.
TEST(StringMode, LinesAreUsedAsRead) {
    scratchFolder dir;
    std::ofstream(dir.file("crlf.txt")) << "abab\r\n";
    ASSERT_EQ(runSuite(dir, "crlf.txt -algoType=4 -pathway=0").status, 0);
    EXPECT_EQ(withoutTicks(readFile(dir.file("crlf.txtOut"))), "abab\r has assembly index: 3\ntime to completion: T\n");
}

}  // namespace

namespace {

// Where the pathway files of a string run cannot go, and how many of the
// lines of three_lines.txt (abab, ab, aa: two owe a file) are then lost.
struct lostStringPathwayCase {
    const char* name;
    const char* folderOption;  // the -pathwayFolder option, or ""
    const char* blockedFile;   // a file name made unwritable in the scratch folder, or ""
    bool byFolder;             // blocked by a folder of that name, else by a link to a full disk
    const char* messages;      // standard error of the run
    bool rootWrites;           // root writes into it all the same: run as another user under root
};
void PrintTo(const lostStringPathwayCase& c, std::ostream* out) { *out << c.name; }

class LostStringPathway : public testing::TestWithParam<lostStringPathwayCase> {};

TEST_P(LostStringPathway, IsReportedAndTheRunGoesOnToStatusOne) {
    const lostStringPathwayCase& c = GetParam();
    scratchFolder dir;
    const std::optional<otherUser> user = c.rootWrites ? userOtherThanRoot() : std::nullopt;
    std::filesystem::permissions(dir.path, std::filesystem::perms::all);
    dir.copyIn(stringFixture("three_lines.txt"), "in.txt");
    std::filesystem::create_directory(dir.file("readOnly"));
    std::filesystem::permissions(dir.file("readOnly"), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
    if (*c.blockedFile) {
        if (c.byFolder)
            std::filesystem::create_directory(dir.file(c.blockedFile));
        else
            std::filesystem::create_symlink("/dev/full", dir.file(c.blockedFile));
    }
    const runResult r = runProgram(VELTRIX_SUITE_BINARY, dir, std::string("in.txt ") + c.folderOption, user);
    if (!r.skipped.empty()) {
        std::filesystem::permissions(dir.file("readOnly"), std::filesystem::perms::owner_all);
        GTEST_SKIP() << r.skipped;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.messages);
    // Every line is still searched and written.
    EXPECT_EQ(withoutTicks(readFile(dir.file("in.txtOut"))),
              "abab has assembly index: 2\ntime to completion: T\nab has assembly index: 1\ntime to completion: T\n"
              "aa has assembly index: 1\ntime to completion: T\n");
    std::filesystem::permissions(dir.file("readOnly"), std::filesystem::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(
    StringMode, LostStringPathway,
    testing::Values(
        // Nothing can be made in /proc, not even by root.
        lostStringPathwayCase{"folderWithoutRoom", "-pathwayFolder=/proc", "", true,
                              "veltrix-suite: /proc/in.txt_0_Pathway: the pathway file cannot be written: "
                              "No such file or directory\n"
                              "veltrix-suite: /proc/in.txt_2_Pathway: the pathway file cannot be written: "
                              "No such file or directory\n",
                              false},
        lostStringPathwayCase{"readOnlyFolder", "-pathwayFolder=readOnly", "", true,
                              "veltrix-suite: readOnly/in.txt_0_Pathway: the pathway file cannot be written: "
                              "Permission denied\n"
                              "veltrix-suite: readOnly/in.txt_2_Pathway: the pathway file cannot be written: "
                              "Permission denied\n",
                              true},
        lostStringPathwayCase{"folderInTheWay", "", "in.txt_0_Pathway", true,
                              "veltrix-suite: in.txt_0_Pathway: the pathway file cannot be written: Is a directory\n",
                              false},
        lostStringPathwayCase{"fullDisk", "", "in.txt_2_Pathway", false,
                              "veltrix-suite: in.txt_2_Pathway: the pathway file cannot be written: "
                              "No space left on device\n",
                              false}),
    caseName());

// Neither a folder nor a file that opens but cannot be read is a strings
// file: "No file found" and no result file, as for a missing one.
TEST(StringMode, AStringsFileThatCannotBeReadIsNotFound) {
    for (const obstacle kind : {obstacle::folder, obstacle::failingRead}) {
        scratchFolder dir;
        block(dir, "in.txt", kind);
        const runResult r = runSuite(dir, "in.txt");
        const int k = static_cast<int>(kind);
        EXPECT_EQ(r.status, 0) << k;
        EXPECT_EQ(r.out, "argv1: in.txt\nopening in.txt\nNo file found\n") << k;
        EXPECT_FALSE(std::filesystem::exists(dir.file("in.txtOut"))) << k;
    }
}

// A line in which nothing repeats gets no pathway file; the next line does.
TEST(StringPathways, ALineWithoutARepeatGetsNone) {
    scratchFolder dir;
    std::ofstream(dir.file("in.txt")) << "abcd\nabab\n";
    ASSERT_EQ(runSuite(dir, "in.txt").status, 0);
    EXPECT_FALSE(fileExists(dir.file("in.txt_0_Pathway")));
    EXPECT_TRUE(fileExists(dir.file("in.txt_1_Pathway")));
}

// A line of 1,100 characters, far beyond the stream's own buffer, whose
// search runs for minutes, after a first line of abab.
std::string abababThenALongLine() {
    std::string line;
    unsigned state = 12345;
    for (int k = 0; k < 1100; ++k) {
        state = state * 1103515245u + 12345u;
        line += "ab"[(state >> 16) & 1];
    }
    return "abab\n" + line + "\n";
}

// Runs the suite on in.txt in `dir` and, once the first line's result is in
// the result file (the long line's search has begun), sends `signal`.
// Returns the exit status, or -1 when the signal ended the process.
int stoppedDuringTheLongLine(const scratchFolder& dir, int signal) {
    const pid_t child = fork();
    if (child < 0) return -2;
    if (child == 0) {
        if (!freopen(dir.file("console.txt").c_str(), "w", stdout)) _exit(99);
        if (!freopen(dir.file("console.txt").c_str(), "a", stderr)) _exit(99);
        if (chdir(dir.path.c_str()) != 0) _exit(99);
        execl(VELTRIX_SUITE_BINARY, VELTRIX_SUITE_BINARY, "in.txt", static_cast<char*>(nullptr));
        _exit(98);
    }
    for (int i = 0; i < 1200 && readFile(dir.file("in.txtOut")).find("time to completion: ") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(child, signal);
    int raw = 0;
    // A generous bound: a run that ignores the signal fails instead of
    // hanging the test.
    for (int i = 0; i < 2400 && waitpid(child, &raw, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waitpid(child, &raw, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &raw, 0);
        return -3;
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Stopped during the long line, by the interrupt or by termination, the run
// leaves the finished first line whole and nothing of the long one.
TEST(StringMode, AStoppedRunLeavesOnlyWholeLines) {
    for (int signal : {SIGINT, SIGTERM}) {
        scratchFolder dir;
        std::ofstream(dir.file("in.txt")) << abababThenALongLine();
        const int status = stoppedDuringTheLongLine(dir, signal);
        EXPECT_NE(status, -3) << "the run did not stop on signal " << signal;
        if (signal == SIGINT) {
            EXPECT_EQ(status, 2) << readFile(dir.file("console.txt"));
        }
        EXPECT_EQ(withoutTicks(readFile(dir.file("in.txtOut"))), "abab has assembly index: 2\ntime to completion: T\n")
            << "signal " << signal;
    }
}

}  // namespace
