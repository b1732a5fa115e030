// Interrupt handling of veltrix-suite.
#include "suite/core/interrupt.h"

#include <cstdlib>
#include <iostream>

#include "suite/core/entry_points.h"
#include "suite/core/globals.h"
#include "suite/core/pathway_writer.h"

volatile sig_atomic_t interruptSignal = 0;

void signalHandler(int signal) { interruptSignal = signal; }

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
