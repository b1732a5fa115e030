// Huge pages past the mark (huge_pages.h).
#include "calculator/shared/run/huge_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

// The heap's break at the first look: the heap's growth is counted from it.
std::uintptr_t heapBase = 0;
// The heap is advised up to here once the run is large.
std::uintptr_t heapAdvisedEnd = 0;
// Blocks of HUGE_BLOCK_BYTES and more that are held, in usable bytes.
std::size_t largeBlockBytes = 0;
bool pastMark = false;
// Set when the kernel refuses the advice itself (no transparent huge pages):
// nothing more is asked of it.
bool refused = false;

// Advises the whole pages inside [from, to).
void advise(std::uintptr_t from, std::uintptr_t to) {
    const pageRange pages = wholePagesInside(from, to, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    if (pages.begin == pages.end) return;
    // A range with a hole in it (ENOMEM) is advised where it is mapped; only
    // a kernel that does not know the advice makes it stop.
    if (madvise(reinterpret_cast<void*>(pages.begin), pages.end - pages.begin, MADV_HUGEPAGE) != 0 && errno == EINVAL)
        refused = true;
}

std::uintptr_t heapBreak() {
    void* end = sbrk(0);
    return end == reinterpret_cast<void*>(-1) ? 0 : reinterpret_cast<std::uintptr_t>(end);
}

}  // namespace

bool hugePagesAdvised() { return pastMark && !refused; }

void lookAtHeap() {
    if (refused) return;
    const std::uintptr_t end = heapBreak();
    if (end == 0) return;
    if (heapBase == 0) heapBase = end;
    if (!pastMark) {
        const std::size_t grown = end > heapBase ? end - heapBase : 0;
        if (grown + largeBlockBytes < HUGE_PAGE_MARK) return;
        pastMark = true;
        heapAdvisedEnd = heapBase;
        // Freezes the C library's mmap and trim thresholds too (huge_pages.h).
        mallopt(M_TOP_PAD, static_cast<int>(HEAP_GROWTH_PAD));
    }
    // A heap given back at its top and grown again is advised again.
    if (end < heapAdvisedEnd) heapAdvisedEnd = end;
    if (end == heapAdvisedEnd) return;
    // The C library moves the break by whole pages.
    advise(heapAdvisedEnd, end);
    heapAdvisedEnd = end;
}

void noteLargeBlock(void* block, std::size_t usable) {
    largeBlockBytes += usable;
    if (pastMark && !refused) {
        const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(block);
        advise(from, from + usable);
    }
}

void forgetLargeBlock(std::size_t usable) { largeBlockBytes -= usable < largeBlockBytes ? usable : largeBlockBytes; }

pageRange wholePagesInside(std::size_t from, std::size_t to, std::size_t pageBytes) {
    const std::size_t begin = (from + pageBytes - 1) / pageBytes * pageBytes;
    const std::size_t end = to / pageBytes * pageBytes;
    return begin < end ? pageRange{begin, end} : pageRange{begin, begin};
}
