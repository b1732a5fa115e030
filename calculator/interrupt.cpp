// What veltrix writes on an interrupt; the rest of the answer is shared
// (calculator/shared/run/interrupt_signal.cpp).
#include "calculator/interrupt.h"

#include "calculator/globals.h"
#include "calculator/pathway_writer.h"

// The memo records stay allocated: the process ends right after this.
void writeInterruptedPathway() { recoverPathway2(removedEdges); }
