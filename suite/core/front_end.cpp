// The front end of veltrix-suite: the dispatch on runStrings and algoType and
// the graph entry of algorithm 0.
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>

#include "calculator/shared/graph_file_reader.h"
#include "calculator/shared/run/fatal.h"
#include "calculator/shared/run/output_file.h"
#include "suite/core/entry_points.h"
#include "suite/core/globals.h"
#include "suite/core/interrupt.h"
#include "suite/core/molfile_reader.h"
#include "suite/core/recursive_search.h"

namespace {

enum algorithm { ALGO_0 = 0, ALGO_1, ALGO_2, ALGO_3, ALGO_4 };

void dispatchGraph(std::string& name) {
    switch (algoType) {
        case ALGO_0: recursive(name, isPathway); break;
        case ALGO_1: breadthFirstApproximation(name, isPathway); break;
        case ALGO_2: ordinal(name); break;
        case ALGO_3: memSaving(name, isPathway); break;
        case ALGO_4:
            if (isPathway)
                lightUnitTestPrint(name, isBattery);
            else
                lightUnitTest(name, isBattery);
            break;
        default: break;
    }
}

void dispatchStrings(std::string& name) {
    switch (algoType) {
        case ALGO_0: intervalRecursive(name, isPathway); break;
        case ALGO_1: topologicalApproximation(name, isPathway); break;
        case ALGO_2: topologicalApproximationNew(name, isPathway); break;
        case ALGO_3: aknAlgorithm(name, isPathway); break;
        case ALGO_4: stringUnitTest(name, isPathway); break;
        default: break;
    }
}

}  // namespace

void dispatchEntry(std::string& name) {
    if (runStrings) {
        printPathway = isPathway;
        dispatchStrings(name);
    } else {
        dispatchGraph(name);
    }
}

bool readMolfileInput(const std::string& name, molGraph& molecule) {
    // A folder or a file that cannot be read is no input, as a missing one.
    std::ifstream molfile(name + ".mol");
    if (!openAndReadable(molfile)) return false;
    inputFileName = name + ".mol";
    moleculeName = name + "Pathway";
    molfileParser(molfile, molecule, fluff, inputFileName);
    return true;
}

void writeTimedResult(std::ostream& out, const std::string& name, const std::function<void()>& search) {
    // A signal that came while the input was read is acted on before the
    // search starts.
    pollInterrupt();
    const std::clock_t started = std::clock();
    out << name << " has assembly index: ";
    search();
    out << "time to completion: " << std::clock() - started << "\n";
    // Checked before the result leaves the buffer, so an interrupted run
    // leaves the result file empty.
    pollInterrupt();
}

void writeCheckedResult(resultFile& out, const std::string& name, const std::function<void()>& search) {
    // Found before the search rather than after it.
    refuseUnlessWritten(out, name + "Out");
    writeTimedResult(out, name, search);
    refuseUnlessClosed(out, name + "Out");
}

bool molfileOnlyEntry(const std::string& name, const std::function<void(molGraph&, std::ostream&)>& search) {
    std::cout << "opening " << name << "\n";
    // The result file exists even when no input is found.
    resultFile out(name + "Out");
    molGraph molecule;
    if (!readMolfileInput(name, molecule)) {
        std::cout << "No file found\n";
        return false;
    }
    writeCheckedResult(out, name, [&] { search(molecule, out); });
    return true;
}

void graphEntry(const std::string& name, const std::function<void(molGraph&, std::ostream&)>& search) {
    std::cout << "opening " << name << "\n";
    // The result file exists even when no input is found.
    resultFile out(name + "Out");
    molGraph molecule;
    if (readMolfileInput(name, molecule)) {
        writeCheckedResult(out, name, [&] { search(molecule, out); });
        return;
    }
    std::ifstream graphFile(name);
    if (openAndReadable(graphFile)) {
        inputFileName = name;
        graphio(graphFile, molecule, name);
        // A signal that came while the graph file was read is answered
        // before the pathway file has a name, as it would have been then.
        pollInterrupt();
        moleculeName = name + "Pathway";
        writeCheckedResult(out, name, [&] { search(molecule, out); });
        return;
    }
    std::cout << "No file found\n";
}

void recursive(std::string& name, bool pathway) { graphEntry(name, pathway ? dagRecursivePrint : dagRecursive); }
