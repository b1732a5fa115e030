// Interrupt handling of veltrix.
#include "calculator/interrupt.h"

#include <cstdlib>
#include <iostream>

#include "calculator/globals.h"
#include "calculator/pathway_writer.h"

volatile sig_atomic_t interruptSignal = 0;

void signalHandler(int signal) { interruptSignal = signal; }

void actOnInterrupt() {
    const int signal = interruptSignal;
    std::cout << "Interrupt signal received. Lowest AI found: " << minAIfound << "\n";
    recoverPathway2(removedEdges);
    clearPathMap();
    minAssemblyPath = nullptr;
    std::cout.flush();
    std::exit(signal);
}
