// Interrupt handling of veltrix-suite.
#include "suite/core/interrupt.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "suite/core/entry_points.h"
#include "suite/core/globals.h"
#include "suite/core/pathway_writer.h"

volatile sig_atomic_t interruptSignal = 0;

void signalHandler(int signal) { interruptSignal = signal; }

namespace {

// Installed before main and before any static object of the program is
// built, so that a signal in the first milliseconds of a run (the sanitizer
// build takes tens of them to start) is recorded and answered like any
// other instead of killing the process without a file. main installs it
// again first thing.
__attribute__((constructor(101))) void installHandlerBeforeMain() { std::signal(SIGINT, signalHandler); }

}  // namespace

void actOnInterrupt() {
    const int signal = interruptSignal;
    std::cout << "Interrupt signal received. Lowest AI found: " << minAIfound << "\n";
    if (runStrings) {
        recoverStringPathway(stringPathwayFileName);
    } else {
        // The writer that takes the magnitude of ids serves every graph
        // search, the crystal approximation's negative ids included.
        recoverPathwayNegative(removedEdges);
    }
    std::cout.flush();
    std::exit(signal);
}
