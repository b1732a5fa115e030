// The string-mode entries of algorithms 0 and 4 and the line loop. Lines are
// used as read: nothing is trimmed, a carriage return belongs to the string.
#include "suite/strings/string_entries.h"

#include <climits>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "calculator/shared/run/fatal.h"
#include "calculator/shared/run/output_file.h"
#include "suite/core/entry_points.h"
#include "suite/core/globals.h"
#include "suite/core/interrupt.h"
#include "suite/strings/binary_string_search.h"
#include "suite/strings/recursive_string_search.h"
#include "suite/strings/string_globals.h"
#include "suite/strings/string_stack_search.h"
#include "suite/strings/topological_string_search.h"

namespace {

int* const UNIT_TEST_TIMERS[] = {&enumTime,         &ufdsMaskTime, &fragmentTime, &canonTime, &assemblyHashTime,
                                 &splitTime,        &shadowTime,   &sortTime,     &aknTime};

void printTimers() {
    std::cout << "enumTime: " << enumTime << "\n"
              << "ufdsMaskTime: " << ufdsMaskTime << "\n"
              << "fragmentTime: " << fragmentTime << "\n"
              << "canonTime: " << canonTime << "\n"
              << "assemblyHashTime: " << assemblyHashTime << "\n"
              << "splitTime: " << splitTime << "\n"
              << "shadowTime: " << shadowTime << "\n"
              << "sortTime: " << sortTime << "\n"
              << "aknTime: " << aknTime << "\n";
}

int plainRecursive(std::ostream& out, std::string&) { return bnbStringRec(out); }

// The per-line drivers of algorithms 1 to 3 under the loop's signature.
int algorithm1Plain(std::ostream& out, std::string&) { return bnbStringTopo(out); }
int algorithm1Recording(std::ostream& out, std::string& path) { return bnbStringPrint(out, path, true); }
int algorithm2(std::ostream& out, std::string& path) { return bnbStringPrint2(out, path, true, printPathway); }
int algorithm3Plain(std::ostream& out, std::string&) { return aknStringPlus(out); }

// The line counter never overflows, however long the file.
int nextFileNo() { return fileNo == INT_MAX ? fileNo : fileNo + 1; }

}  // namespace

void runLineLoop(std::string& path, bool flag, const stringDriver& plain, const stringDriver& recording,
                 lineLoopRules rules) {
    std::cout << "opening " << path << "\n";
    std::ifstream strings(path);
    if (!openAndReadable(strings)) {
        std::cout << "No file found\n";
        return;
    }
    inputFileName = path;
    const std::string resultName = path + "Out";
    resultFile out(resultName);
    refuseUnlessWritten(out, resultName);
    const std::clock_t total = std::clock();
    const bool label = rules.labelWithFlag ? flag : !flag;
    std::string line;
    while (std::getline(strings, line)) {
        std::cout << "processing " << line << "\n";
        if (rules.unitTestTimers)
            for (int* timer : UNIT_TEST_TIMERS) *timer = 0;
        originalString = line;
        const std::clock_t started = std::clock();
        // The line's result lines are gathered here and reach the file in
        // one write once the line is done, so a run stopped during a line
        // (a refusal, an interrupt, a termination) leaves only whole lines
        // of the strings finished before it.
        std::ostringstream lineResult;
        if (label) lineResult << line << " has assembly index: ";
        if (printPathway)
            recording(lineResult, path);
        else
            plain(lineResult, path);
        const std::clock_t finished = std::clock();
        if (label) lineResult << "time to completion: " << finished - started << "\n";
        const std::string written = lineResult.str();
        out.write(written.data(), static_cast<std::streamsize>(written.size()));
        if (rules.unitTestTimers && !flag) printTimers();
        // A finished line stays written whatever happens to the lines after it.
        refuseUnlessWritten(out, resultName);
        // A signal that came after the line's last safe point (a line that
        // reaches no search, such as one algorithm 3 refuses, has none) is
        // answered here, before the line's tables are emptied.
        pollInterrupt();
        if (rules.unitTestTimers) fileNo = nextFileNo();
        if (rules.clearGraphIds) {
            lightKey.clear();
            lightMaskHash.clear();
        }
        pairHash.clear();
        stringKey.clear();
        pairHashPrint.clear();
        stringKeyPrint.clear();
        if (rules.clearInitialHash) initialHash.clear();
        if (!rules.unitTestTimers) fileNo = nextFileNo();
    }
    if (rules.unitTestTimers && flag) std::cout << "time to completion: " << std::clock() - total << "\n";
    refuseUnlessClosed(out, resultName);
}

void intervalRecursive(std::string& path, bool flag) {
    runLineLoop(path, flag, plainRecursive, bnbStringRecPrint, lineLoopRules{});
}

void stringUnitTest(std::string& path, bool flag) {
    runLineLoop(path, flag, plainRecursive, bnbStringRecPrint, lineLoopRules{false, true, true, true});
}

void topologicalApproximation(std::string& path, bool flag) {
    runLineLoop(path, flag, algorithm1Plain, algorithm1Recording, lineLoopRules{true, false, true, false});
}

void topologicalApproximationNew(std::string& path, bool flag) {
    runLineLoop(path, flag, algorithm2, algorithm2, lineLoopRules{true, false, true, false});
}

void aknAlgorithm(std::string& path, bool flag) {
    runLineLoop(path, flag, algorithm3Plain, aknStringPrint, lineLoopRules{});
}
