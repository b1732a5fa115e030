// The reserve, the new-handler and the out-of-memory line (memory_reserve.h).
#include "calculator/shared/memory_reserve.h"

#include <cstdlib>
#include <iostream>
#include <new>

#include "calculator/shared/interrupt_signal.h"
#include "calculator/shared/shared_state.h"

namespace {

// Given up at the first failed allocation, for the search's way to its next
// poll.
void* searchReserve = nullptr;
// Given up only when an allocation of the answer itself fails.
void* answerReserve = nullptr;
bool ranOut = false;

}  // namespace

void installMemoryReserve() {
    // Never touched, so they hold address space (what `prlimit --as`
    // counts) and no memory.
    if (!searchReserve) searchReserve = std::malloc(MEMORY_RESERVE_BYTES / 2);
    if (!answerReserve) answerReserve = std::malloc(MEMORY_RESERVE_BYTES / 2);
    std::set_new_handler(answerFailedAllocation);
}

void answerFailedAllocation() {
    if (answerInProgress()) {
        if (answerReserve) {
            std::free(answerReserve);
            answerReserve = nullptr;
            return;
        }
        // Not even the answer's room is left: it ends as it is, with the
        // status it chose.
        endAnswerInProgress();
    }
    ranOut = true;
    if (searchReserve) {
        std::free(searchReserve);
        searchReserve = nullptr;
        // Answered at the next poll, like a signal.
        interruptSignal = OUT_OF_MEMORY_MARK;
        return;
    }
    actOnInterrupt();
}

bool memoryRanOut() { return ranOut; }

void reportOutOfMemory() {
    std::cout << "Out of memory. Lowest AI found: " << minAIfound << "\n";
    std::cout.flush();
    std::cerr << programName << ": " << (inputFileName.empty() ? "" : inputFileName + ": ") << "out of memory"
              << std::endl;
}
