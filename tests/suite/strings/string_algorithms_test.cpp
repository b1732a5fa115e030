// String algorithms 1 to 3: the built program on strings worked by hand, the
// approximations' range over every short string, and the interrupt: the
// pathway an interrupted binary search writes reaches the index it reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "suite/strings/binary_string_search.h"
#include "suite/strings/recursive_string_search.h"
#include "suite/strings/string_stack_search.h"
#include "suite/strings/topological_string_search.h"
#include "tests/suite/strings/string_test_support.h"

using namespace stringtest;

namespace {

std::string resultOf(const scratchFolder& dir, const std::string& name) { return readFile(dir.file(name + "Out")); }

TEST(StringAlgorithm1, ClearingAndPathwayFiles) {
    scratchFolder dir;
    std::ofstream(dir.file("in.txt")) << "abcXabcY\nab\nabcabc\n";
    ASSERT_EQ(runSuite(dir, "in.txt -algoType=1 -pathway=0").status, 0);
    EXPECT_EQ(resultOf(dir, "in.txt"), "5\n1\n3\n");
    ASSERT_EQ(runSuite(dir, "in.txt -algoType=1").status, 0);
    EXPECT_TRUE(fileExists(dir.file("in.txt_0_Pathway")));
    EXPECT_FALSE(fileExists(dir.file("in.txt_1_Pathway")));  // ab has no interval
    EXPECT_TRUE(fileExists(dir.file("in.txt_2_Pathway")));
}

TEST(StringAlgorithm2, OneStepPairingTheTwoCopies) {
    scratchFolder dir;
    std::ofstream(dir.file("in.txt")) << "abcabc\n";
    runResult r = runSuite(dir, "in.txt -algoType=2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(withoutTicks(resultOf(dir, "in.txt")), "abcabc has assembly index: 3\ntime to completion: T\n");
    const std::string pathway = readFile(dir.file("in.txt_0_Pathway"));
    const bool keptFirst = pathway.find("{\"Left\": [0, 3],\"Right\": [3, 3]}\n]") != std::string::npos;
    const bool keptSecond = pathway.find("{\"Left\": [3, 3],\"Right\": [0, 3]}\n]") != std::string::npos;
    EXPECT_TRUE(keptFirst || keptSecond) << pathway;
    // A progress line for the root and for the improvement.
    EXPECT_NE(r.out.find(" min AI found so far: 5\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" min AI found so far: 3\n"), std::string::npos) << r.out;

    scratchFolder plain;
    std::ofstream(plain.file("in.txt")) << "abcabc\n";
    ASSERT_EQ(runSuite(plain, "in.txt -algoType=2 -pathway=0").status, 0);
    EXPECT_EQ(resultOf(plain, "in.txt"), "3\n");
    EXPECT_FALSE(fileExists(plain.file("in.txt_0_Pathway")));
}

// Lines that are not binary get "?" and a message naming their line; the
// file goes on.
TEST(StringAlgorithm3, BinaryLinesAndTheOthers) {
    scratchFolder dir;
    std::ofstream(dir.file("in.txt")) << "0101\n0000\n000\n01\n0120\n01\r\n";
    for (const char* pathway : {" -pathway=0", ""}) {
        const runResult r = runSuite(dir, std::string("in.txt -algoType=3") + pathway);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err,
                  "veltrix-suite: in.txt: line 5: not a binary string (only 0 and 1 are read); its index is ?\n"
                  "veltrix-suite: in.txt: line 6: not a binary string (only 0 and 1 are read); its index is ?\n");
    }
    ASSERT_EQ(runSuite(dir, "in.txt -algoType=3 -pathway=0").status, 0);
    EXPECT_EQ(resultOf(dir, "in.txt"), "2\n2\n2\n1\n?\n?\n");
    ASSERT_EQ(runSuite(dir, "in.txt -algoType=3").status, 0);
    EXPECT_TRUE(fileExists(dir.file("in.txt_0_Pathway")));
    EXPECT_FALSE(fileExists(dir.file("in.txt_3_Pathway")));  // 01 has no interval
    EXPECT_FALSE(fileExists(dir.file("in.txt_4_Pathway")));  // not binary
}

// Every string over {a, b} up to length 10 (read as 0 and 1 for the binary
// search): each approximation, with and without its pathway, lies between
// the exact index and length - 1.
TEST(StringApproximations, NeverBelowTheExactIndex) {
    stringModeGuard restore;
    scratchFolder dir;
    restoreOnExit folder(pathwayFolder);
    pathwayFolder = dir.path;
    std::string path = "sweep";
    for (const std::string& s : stringsUpTo("ab", 10)) {
        useString(s);
        const int exact = indexWritten([](std::ostream& out) { return bnbStringRec(out); });
        const int worst = static_cast<int>(s.size()) - 1;
        std::string binary = s;
        for (char& c : binary) c = c == 'a' ? '0' : '1';
        const struct {
            const char* name;
            bool pathway;
            std::string text;
            std::function<int(std::ostream&)> run;
        } runs[] = {
            {"algorithm 1", false, s, [](std::ostream& out) { return bnbStringTopo(out); }},
            {"algorithm 1 pathway", true, s, [&](std::ostream& out) { return bnbStringPrint(out, path, true); }},
            {"algorithm 2", false, s, [&](std::ostream& out) { return bnbStringPrint2(out, path, true, false); }},
            {"algorithm 2 pathway", true, s, [&](std::ostream& out) { return bnbStringPrint2(out, path, true, true); }},
            {"algorithm 3", false, binary, [](std::ostream& out) { return aknStringPlus(out); }},
            {"algorithm 3 pathway", true, binary, [&](std::ostream& out) { return aknStringPrint(out, path); }},
        };
        for (const auto& run : runs) {
            useString(run.text, run.pathway);
            const int index = indexWritten(run.run);
            ASSERT_GE(index, exact) << run.name << " on " << s;
            ASSERT_LE(index, worst) << run.name << " on " << s;
        }
    }
}

// A long binary line stopped after half a second of processor time: the
// interrupt line, status 2, and the pathway file named after the input path.
TEST(StringAlgorithm3, InterruptNamesThePathwayAfterTheInput) {
    scratchFolder dir;
    dir.copyIn(testData("suite/strings/long_binary_line.txt"), "long.txt");
    int lowest = 0;
    const runResult r = interruptAfter(VELTRIX_SUITE_BINARY, dir, "long.txt -algoType=3", "0.5", lowest);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_GE(lowest, 0) << r.out;
    EXPECT_LE(lowest, 59);
    EXPECT_TRUE(fileExists(dir.file("long.txt_0_Pathway")));
}

// The joins the duplicates of a string pathway file save (each copy's
// length less one), or -1 when a step's copies are not equal texts of
// `text`.
int savedByDuplicates(const std::string& pathway, const std::string& text) {
    int saved = 0;
    const std::string opening = "{\"Left\": [";
    for (size_t at = pathway.find(opening); at != std::string::npos; at = pathway.find(opening, at + 1)) {
        int left = 0, leftLength = 0, right = 0, rightLength = 0;
        if (std::sscanf(pathway.c_str() + at, "{\"Left\": [%d, %d],\"Right\": [%d, %d]}", &left, &leftLength, &right,
                        &rightLength) != 4)
            return -1;
        const auto within = [&](int start, int length) {
            return start >= 0 && length >= 0 && start + length <= static_cast<int>(text.size());
        };
        if (!within(left, leftLength) || !within(right, rightLength) || leftLength != rightLength ||
            text.compare(left, leftLength, text, right, rightLength) != 0)
            return -1;
        saved += rightLength - 1;
    }
    return saved;
}

// The binary search reports an index that counts the block reuse of its
// best state, and the pathway it writes on an interrupt holds that reuse,
// so the two agree at every moment: here 20 moments over the first 0.8 s of
// processor time after the handler is in place, on a line whose whole
// search takes about a minute, from before the first improvement through the
// phase of many. The moments are a processor tick (10 ms) apart or more, so
// each is its own, and they are counted in processor time, so a slow or
// loaded machine only makes the test last longer. A moment that finds no
// index yet finds no duplicate either.
TEST(StringAlgorithm3, InterruptedPathwaysReachThePrintedIndex) {
    const std::string line = readFile(testData("suite/strings/long_binary_line.txt")).substr(0, 60);
    const int worst = static_cast<int>(line.size()) - 1;
    const char* const moments[] = {"0",   "0.01", "0.02", "0.03", "0.04", "0.05", "0.06", "0.07", "0.08", "0.09",
                                   "0.1", "0.12", "0.15", "0.2",  "0.25", "0.3",  "0.4",  "0.5",  "0.6",  "0.8"};
    for (const char* moment : moments) {
        scratchFolder dir;
        std::ofstream(dir.file("long.txt")) << line << "\n";
        int lowest = 0;
        const runResult r = interruptAfter(VELTRIX_SUITE_BINARY, dir, "long.txt -algoType=3", moment, lowest);
        ASSERT_EQ(r.status, 2) << "SIGINT " << moment << " s after the handler: " << r.out;
        ASSERT_GE(lowest, -1) << r.out;
        ASSERT_LE(lowest, worst) << r.out;
        const std::string pathway = readFile(dir.file("long.txt_0_Pathway"));
        const int saved = savedByDuplicates(pathway, line);
        if (lowest < 0) {
            EXPECT_EQ(saved, 0) << "SIGINT " << moment << " s after the handler: " << pathway;
            continue;
        }
        EXPECT_EQ(saved, worst - lowest) << "SIGINT " << moment << " s after the handler, index " << lowest << ": "
                                         << pathway;
    }
}

}  // namespace
