// What veltrix-suite writes on an interrupt; the rest of the answer is
// shared (calculator/shared/run/interrupt_signal.cpp).
#include "suite/core/interrupt.h"

#include "suite/core/entry_points.h"
#include "suite/core/globals.h"
#include "suite/core/pathway_writer.h"

void writeInterruptedPathway() {
    if (runStrings) {
        recoverStringPathway(stringPathwayFileName);
    } else {
        // The writer that takes the magnitude of ids serves every graph
        // search, the crystal approximation's negative ids included.
        recoverPathwayNegative(removedEdges);
    }
}
