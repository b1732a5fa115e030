// The reserve, the new-handler and the out-of-memory line (memory_reserve.h).
#include "calculator/shared/run/memory_reserve.h"

#include <sys/mman.h>

#include <iostream>
#include <new>

#include "calculator/shared/run/interrupt_signal.h"
#include "calculator/shared/run/run_state.h"

namespace {

// Given up at the first failed allocation, for the search's way to its next
// poll.
void* searchReserve = nullptr;
// Given up only when an allocation of the answer itself fails.
void* answerReserve = nullptr;
bool ranOut = false;

constexpr size_t RESERVE_BLOCK_BYTES = MEMORY_RESERVE_BYTES / 2;

// A block of address space (what `prlimit --as` counts) and no memory:
// mapped without access, so no page of it is ever touched (malloc would
// write a chunk header into its first page), or null if there is none.
void* takeReserveBlock() {
    void* block = mmap(nullptr, RESERVE_BLOCK_BYTES, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void giveBackReserveBlock(void*& block) {
    munmap(block, RESERVE_BLOCK_BYTES);
    block = nullptr;
}

}  // namespace

void installMemoryReserve() {
    if (!searchReserve) searchReserve = takeReserveBlock();
    if (!answerReserve) answerReserve = takeReserveBlock();
    std::set_new_handler(answerFailedAllocation);
}

void answerFailedAllocation() {
    if (answerInProgress()) {
        if (answerReserve) {
            giveBackReserveBlock(answerReserve);
            return;
        }
        // Not even the answer's room is left: it ends as it is, with the
        // status it chose.
        endAnswerInProgress();
    }
    ranOut = true;
    if (searchReserve) {
        giveBackReserveBlock(searchReserve);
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
    // In pieces: a joined name would be an allocation of the answer.
    std::cerr << programName << ": ";
    if (!inputFileName.empty()) std::cerr << inputFileName << ": ";
    std::cerr << "out of memory" << std::endl;
}
