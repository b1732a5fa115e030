// veltrix-suite: the input name, then "-key=value" options; "-help" prints
// the help text, anything else runs the entry that runStrings and algoType
// select.
#include <csignal>
#include <iostream>
#include <string>

#include "calculator/shared/option_table.h"
#include "calculator/shared/run/console_loss.h"
#include "calculator/shared/run/fatal.h"
#include "calculator/shared/run/memory_reserve.h"
#include "calculator/shared/run/pathway_file.h"
#include "suite/core/entry_points.h"
#include "suite/core/interrupt.h"

int main(int argc, char** argv) {
    outliveConsole();
    std::signal(SIGINT, signalHandler);
    installMemoryReserve();
    if (argc < 2) {
        std::cout << "no file selected\n";
        return 0;
    }
    std::string name = argv[1];
    std::cout << "argv1: " << name << "\n";
    if (argc > 2) flagParser(argc, argv);
    if (name == "-help")
        help();
    else
        dispatchEntry(name);
    // A signal that came outside any search is still answered.
    pollInterrupt();
    // A pathway file that could not be written fails the run. Every file is
    // written and closed by now; the search's tables are left to the
    // process's end, which gives them back at once rather than entry by
    // entry.
    const int status = finishedRunStatus();
    if (LEAVE_TABLES_TO_PROCESS_END) endProcess(status);
    return status;
}
