// The string mode as built: the line loop of algorithms 0 and 4, the result
// file with and without labels, the pathway files and their folder, and the
// interrupt during a long line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
    EXPECT_EQ(r.err, "veltrix-suite: in.txtOut: the result file cannot be written\n");
}

// A carriage return before the newline belongs to the string.
TEST(StringMode, LinesAreUsedAsRead) {
    scratchFolder dir;
    std::ofstream(dir.file("crlf.txt")) << "abab\r\n";
    ASSERT_EQ(runSuite(dir, "crlf.txt -algoType=4 -pathway=0").status, 0);
    EXPECT_EQ(withoutTicks(readFile(dir.file("crlf.txtOut"))), "abab\r has assembly index: 3\ntime to completion: T\n");
}

}  // namespace
