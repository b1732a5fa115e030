// The unit-test batteries; both forms share one body.
#include "suite/graph/unit_test_batteries.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "calculator/shared/run/fatal.h"
#include "calculator/shared/run/output_file.h"
#include "suite/core/globals.h"
#include "suite/core/interrupt.h"
#include "suite/core/molfile_reader.h"
#include "suite/core/preprocessing.h"
#include "suite/graph/breadth_first_growth.h"
#include "suite/graph/crystal_approximation.h"

namespace {

const char* const MOLECULE_FOLDER = "unitTests/mol/";
const char* const BATTERY_FOLDER = "unitTests/battery/";

// Whether a pathway file named `line` would be the file `name`, by its name
// or as another path to it.
bool wouldOverwrite(const std::string& line, const std::string& name) {
    std::error_code error;
    return line == name || std::filesystem::equivalent(line, name, error);
}

// What a pathway file named `line` would overwrite that the batch still
// needs: the list it is reading, or the result file it is writing. "" when
// neither.
std::string overwrittenByPathway(const std::string& line, const std::string& listName,
                                 const std::string& resultName) {
    if (wouldOverwrite(line, listName)) return "the list";
    if (wouldOverwrite(line, resultName)) return "the result file";
    return "";
}

// What keeps the crystal approximation from the molecule's search graph (it
// does not fit the edge masks, or two atoms share more than one bond), or "":
// such a molecule is reported and skipped, and the batch goes on.
std::string capacityProblem(molGraph& molecule) {
    const std::vector<edgeTriple> edges = preprocess(molecule).writeEdgeList();
    const std::string problem = maskCapacityProblem(edges);
    return problem.empty() ? parallelBondProblem(edges) : problem;
}

template <bool Print>
void runBattery(const std::string& listName, bool battery) {
    std::cout << "opening " << listName << "\n";
    std::ifstream list(listName);
    if (!openAndReadable(list)) {
        std::cout << "No file found\n";
        return;
    }
    const std::string resultName = listName + "Out";
    resultFile out(resultName);
    refuseUnlessWritten(out, resultName);
    std::string line;
    // Lines are used as read: a carriage return stays part of the name.
    while (std::getline(list, line)) {
        if (Print) {
            const std::string overwritten = overwrittenByPathway(line, listName, resultName);
            if (!overwritten.empty()) {
                std::cerr << programName << ": " << listName << ": a pathway file named \"" << line
                          << "\" would overwrite " << overwritten << "; the line is skipped\n";
                continue;
            }
            moleculeName = line;
        }
        std::cout << "processing " << line << "\n";
        const std::string path = std::string(battery ? BATTERY_FOLDER : MOLECULE_FOLDER) + line + ".mol";
        if (!Print) truncateTime = 0;
        std::ifstream molfile(path);
        if (!openAndReadable(molfile)) {
            std::cout << "No file found\n";
            continue;
        }
        molGraph molecule;
        inputFileName = path;
        molfileParser(molfile, molecule, fluff, path);
        const std::string problem = capacityProblem(molecule);
        if (!problem.empty()) {
            std::cerr << programName << ": " << path << ": " << problem << "; the molecule is skipped\n";
            continue;
        }
        pollInterrupt();
        const std::clock_t started = std::clock();
        if (!battery) out << line << " has assembly index: ";
        if (Print)
            bfaRecursivePrint(molecule, out);
        else
            bfaRecursive(molecule, out);
        if (!battery) out << "time to completion: " << std::clock() - started << "\n";
        pollInterrupt();
        refuseUnlessWritten(out, resultName);
        if (!Print) std::cout << "truncateTime: " << truncateTime << "\n";
    }
    refuseUnlessClosed(out, resultName);
}

}  // namespace

void lightUnitTest(std::string& listName, bool battery) { runBattery<false>(listName, battery); }

void lightUnitTestPrint(std::string& listName, bool battery) { runBattery<true>(listName, battery); }
