// The reserve, the new-handler and the out-of-memory line (memory_reserve.h).
#include "calculator/shared/memory_reserve.h"

#include <cstdlib>
#include <iostream>
#include <new>

#include "calculator/shared/interrupt_signal.h"
#include "calculator/shared/shared_state.h"

namespace {

void* reserve = nullptr;
bool ranOut = false;

}  // namespace

void installMemoryReserve() {
    // Never touched, so it holds address space (what `prlimit --as` counts)
    // and no memory.
    if (!reserve) reserve = std::malloc(MEMORY_RESERVE_BYTES);
    std::set_new_handler(answerFailedAllocation);
}

void answerFailedAllocation() {
    ranOut = true;
    if (reserve) {
        std::free(reserve);
        reserve = nullptr;
        // Answered at the next poll, like a signal.
        interruptSignal = OUT_OF_MEMORY_MARK;
        return;
    }
    // The answer itself ran out even of the reserve's room: it ends as it
    // is, without the rest of the pathway.
    if (answerInProgress()) endProcess(OUT_OF_MEMORY_STATUS);
    actOnInterrupt();
}

bool memoryRanOut() { return ranOut; }

void reportOutOfMemory() {
    std::cout << "Out of memory. Lowest AI found: " << minAIfound << "\n";
    std::cout.flush();
    std::cerr << programName << ": " << (inputFileName.empty() ? "" : inputFileName + ": ") << "out of memory"
              << std::endl;
}
