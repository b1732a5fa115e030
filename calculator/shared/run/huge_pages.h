// Huge pages for a large run, and only for one. Where the system's
// transparent huge pages are set to `madvise`, a process gets 2 MiB pages
// only for the ranges it advises (madvise(MADV_HUGEPAGE)). A run that holds
// gigabytes in hash tables would otherwise walk them through 4 KiB pages,
// with a miss in the address cache on nearly every probe, and its end would
// give millions of small pages back one by one. A small run must stay exactly
// as it is: nothing is advised, and no system call is made, until the run's
// memory passes HUGE_PAGE_MARK. From then on every growth of the heap and
// every large block is advised.
//
// The programs' operator new (block_cache.cpp) drives this. It calls
// lookAtHeap after every HEAP_LOOK_BYTES it has asked of malloc, and
// noteLargeBlock / forgetLargeBlock for each block of HUGE_BLOCK_BYTES and
// more. A look reads the heap's break, which the C library keeps without a
// system call; past the mark it advises what the heap has grown by since the
// last look, and asks the C library to grow the heap in steps of
// HEAP_GROWTH_PAD, so most of each step is advised before it is first
// touched (a page touched before the advice stays a small one).
//
// Where the kernel has no transparent huge pages, madvise refuses and no
// more advice is given; where they are set to `never` the advice is taken
// and changes nothing, and where no 2 MiB page is free the kernel gives
// small ones. Either way the run goes on as it would without it. The state
// is the process's own: the programs run one thread.
#pragma once

#include <cstddef>

// The memory (the heap's growth since the first look, and the blocks of
// HUGE_BLOCK_BYTES and more still held) a run holds before it is advised:
// tens of megabytes, far above what a small molecule's run ever holds.
constexpr std::size_t HUGE_PAGE_MARK = std::size_t{64} << 20;

// Blocks from this size on (hash bucket arrays, DAG levels, long vectors)
// count towards the mark and are advised past it: a block of 2 MiB and more
// can hold a whole aligned huge page.
constexpr std::size_t HUGE_BLOCK_BYTES = std::size_t{2} << 20;

// Bytes asked of malloc between two looks at the heap: a look every few
// thousand allocations costs nothing measurable, and the heap grows by at
// most this much unadvised after each step.
constexpr std::size_t HEAP_LOOK_BYTES = std::size_t{256} << 10;

// How far past each request the heap grows once the run is large (the C
// library's top pad, 128 KiB by default). Well under each half of the memory
// reserve (memory_reserve.h), so the allocation retried once a reserve
// block is given back still fits in the room it leaves.
//
// Setting the pad (mallopt(M_TOP_PAD)) also ends glibc's dynamic mmap
// threshold (mallopt(3)). Until then each freed block that had been mapped
// apart (one above the threshold, 128 KiB at start, and at most 32 MiB)
// raises the threshold to its size, and the trim threshold to twice that,
// so that blocks of that size come from the heap from then on. From the mark
// on both stay where they are: every block from the threshold on is mapped
// apart, zeroed by the kernel, and unmapped when it is freed, and the heap is
// trimmed once the trim threshold is free at its top, down to the pad. And
// every growth of the heap asks the system for the pad more than it needs:
// under an address-space cap (prlimit --as, ulimit -v) the heap is refused
// its growth, and the run ends out of memory, while up to HEAP_GROWTH_PAD of
// the cap is still free.
constexpr std::size_t HEAP_GROWTH_PAD = std::size_t{16} << 20;

// Whether the run has passed the mark.
bool hugePagesAdvised();

// Past the mark, advises the heap's growth since the last look; at the look
// that passes it, the whole heap since the first look.
void lookAtHeap();

// A block of `usable` bytes (HUGE_BLOCK_BYTES or more) at `block`, just
// given by malloc: counted towards the mark and, past it, advised.
void noteLargeBlock(void* block, std::size_t usable);

// A block of `usable` bytes (HUGE_BLOCK_BYTES or more) about to be freed.
void forgetLargeBlock(std::size_t usable);

// The whole pages inside [from, to): the range madvise is given for a block.
// Empty (begin == end) when no whole page lies inside.
struct pageRange {
    std::size_t begin;
    std::size_t end;
};
pageRange wholePagesInside(std::size_t from, std::size_t to, std::size_t pageBytes);
