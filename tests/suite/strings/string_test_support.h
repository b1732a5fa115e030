// What the string-mode tests add to the suite's helpers: a current string
// with empty substring tables, and the mode put back when a test ends.
#pragma once

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "suite/strings/string_globals.h"
#include "tests/suite/core/test_support.h"

namespace stringtest {

using namespace suitetest;

// Makes `text` the current string, with every substring table empty and the
// plain (non-pathway) mode.
inline void useString(const std::string& text, bool pathway = false) {
    originalString = text;
    printPathway = pathway;
    stringKey.clear();
    pairHash.clear();
    stringKeyPrint.clear();
    pairHashPrint.clear();
    rollingHashTable.clear();
    initialHash.clear();
}

// A fresh state holding `intervals`.
inline stringAssemblyState stateOf(std::vector<interval> intervals) {
    stringAssemblyState s;
    s.intervals = std::move(intervals);
    return s;
}

// The index a per-line driver returns, after checking that it wrote it as
// its result line.
inline int indexWritten(const std::function<int(std::ostream&)>& driver) {
    std::ostringstream out;
    const int index = driver(out);
    EXPECT_EQ(out.str(), std::to_string(index) + "\n");
    return index;
}

// The index a per-line driver that writes to a file stream returns (its
// console swallowed), after checking that it wrote it as its result line.
inline int indexWrittenToFile(const std::function<int(std::ofstream&)>& driver, const scratchFolder& dir,
                              const std::string& text) {
    int index = 0;
    {
        std::ofstream out(dir.file("result"));
        testing::internal::CaptureStdout();
        index = driver(out);
        testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(readFile(dir.file("result")), std::to_string(index) + "\n") << text;
    return index;
}

// Every string over `alphabet` of length 1 to `longest`, shorter ones first.
inline std::vector<std::string> stringsUpTo(const std::string& alphabet, size_t longest) {
    std::vector<std::string> all;
    std::vector<std::string> previous{""};
    for (size_t length = 1; length <= longest; ++length) {
        std::vector<std::string> longer;
        for (const std::string& s : previous)
            for (char c : alphabet) longer.push_back(s + c);
        all.insert(all.end(), longer.begin(), longer.end());
        previous.swap(longer);
    }
    return all;
}

// The string mode's settings a test changes, put back when it ends.
struct stringModeGuard : restoreOnExit {
    stringModeGuard() : restoreOnExit(printPathway, atomSplit, originalString) {}
};

}  // namespace stringtest
