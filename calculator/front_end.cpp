// Command line and run driver of veltrix.
#include "calculator/front_end.h"

#include <csignal>
#include <ctime>
#include <fstream>
#include <iostream>

#include "calculator/branch_and_bound.h"
#include "calculator/globals.h"
#include "calculator/interrupt.h"
#include "calculator/molfile_reader.h"
#include "calculator/option_setters.h"
#include "calculator/search_state.h"
#include "calculator/shared/graph_file_reader.h"
#include "calculator/shared/option_table.h"
#include "calculator/shared/run/console_loss.h"
#include "calculator/shared/run/fatal.h"
#include "calculator/shared/run/memory_reserve.h"
#include "calculator/shared/run/output_file.h"
#include "calculator/shared/run/pathway_file.h"

namespace {

// What the end of a run frees: the memo records, kept for the interrupt
// handler until then.
void freeRecords() {
    clearPathMap();
    minAssemblyPath = nullptr;
}

void calculate(const std::string& name, molGraph& molecule, resultFile& out) {
    pollInterrupt();
    // Found before the search rather than after it.
    refuseUnlessWritten(out, name + "Out");
    const clock_t begin = clock();
    out << name << " has assembly index: ";
    const long long index = improvedBnB(molecule, out);
    out << "time to completion: " << static_cast<long long>(clock() - begin) << "\n";
    // Checked before the result leaves the buffer, so an interrupted run
    // leaves the result file empty.
    pollInterrupt();
    // A file system may report a lost write only at the close.
    out.close();
    // The search's answer is not lost with the file, and this way out frees
    // what the normal end frees.
    if (!out) freeRecords();
    refuseUnlessWritten(out, name + "Out", "; the index was " + std::to_string(index));
}

}  // namespace

void assemblyCalculator(std::string name) {
    std::cout << "opening " << name << "\n";
    const std::string molfileName = name + ".mol";
    // A folder or a file that cannot be read is no input, as a missing one.
    std::ifstream molfile(molfileName);
    if (openAndReadable(molfile)) {
        resultFile out(name + "Out");
        inputFileName = molfileName;
        moleculeName = name + "Pathway";
        molGraph molecule;
        molfileParser(molfile, molecule, molfileName);
        calculate(name, molecule, out);
        return;
    }
    std::ifstream graphFile(name);
    if (openAndReadable(graphFile)) {
        resultFile out(name + "Out");
        inputFileName = name;
        molGraph molecule;
        graphio(graphFile, molecule, name);
        // A signal that came while the graph file was read is answered
        // before the pathway file has a name, as it would have been then.
        pollInterrupt();
        moleculeName = name + "Pathway";
        calculate(name, molecule, out);
        return;
    }
    std::cout << "No file found\n";
}

int veltrixMain(int argc, char** argv) {
    outliveConsole();
    std::signal(SIGINT, signalHandler);
    installMemoryReserve();
    if (argc < 2) {
        std::cout << "no file selected\n";
        return 0;
    }
    const std::string input = argv[1];
    std::cout << "argv1: " << input << "\n";
    if (argc > 2) flagParser(argc, argv);
    if (input == "--help")
        help();
    else
        assemblyCalculator(input);
    // A signal that came after the last step is still answered. Every file
    // is written and closed by now; the memo records, kept for the interrupt
    // handler until here, and the tables are left to the process's end,
    // which gives them back at once rather than entry by entry.
    pollInterrupt();
    const int status = finishedRunStatus();
    if (LEAVE_TABLES_TO_PROCESS_END) endProcess(status);
    freeRecords();
    return status;
}
