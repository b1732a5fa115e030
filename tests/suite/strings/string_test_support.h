// What the string-mode tests add to the suite's helpers: a current string
// with empty substring tables, and the mode put back when a test ends.
#pragma once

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

// The string mode's settings a test changes, put back when it ends.
struct stringModeGuard : restoreOnExit {
    stringModeGuard() : restoreOnExit(printPathway, atomSplit, originalString) {}
};

}  // namespace stringtest
