// The programs' operator new and delete: small blocks freed are kept on a
// list per size and handed out again, without the allocator's slow path.
// The searches free candidates, subgraph copies and their strings by the
// thousand in bursts (a level's list, a fragment's sets); the C library
// keeps only a few freed blocks of each size at hand and sends the rest
// through its bins, a slow path these lists avoid.
//
// Every block still comes from malloc and, past the cache's bound, goes back
// to free, so a block is always one the C library made. A block of a class
// is asked of malloc at the class's full size, so a sized delete knows its
// class from the size alone; an unsized one reads it from
// malloc_usable_size. Either way a block serves only requests that fit in it.
// The programs run one thread; the lists are per thread all the same.
// What is asked of malloc is counted, so the heap is looked at, and large
// blocks are noted, for huge pages once the run is large (huge_pages.h).
// Linked into the two programs only, and not in sanitizer or fuzz builds,
// whose runtimes track every new and delete themselves.
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "calculator/shared/run/huge_pages.h"

namespace {

// Classes of 16 bytes up to blocks of 8 KiB (a level's first candidate lists
// and flat tables); larger ones go straight to malloc and free.
constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 8192;
constexpr std::size_t kClasses = kLargest / kGranule + 2;
// At most this many bytes wait on the lists; beyond it a freed block goes
// back to the C library, so a long run holds no more than this extra.
constexpr std::size_t kHeldBound = std::size_t{64} << 20;

struct freeBlock {
    freeBlock* next;
};

struct blockLists {
    freeBlock* head[kClasses];
    std::size_t held;
};

// Made at the first new of each thread: a thread-local table of this size
// would be cleared at every process start, before main, whether or not the
// process ever allocates.
thread_local blockLists* threadLists = nullptr;

// Bytes asked of malloc since the last look at the heap.
thread_local std::size_t bytesSinceHeapLook = 0;

blockLists& lists() {
    if (__builtin_expect(threadLists == nullptr, 0)) {
        threadLists = static_cast<blockLists*>(std::calloc(1, sizeof(blockLists)));
        if (!threadLists) throw std::bad_alloc();
    }
    return *threadLists;
}

// A block of usable size u sits in class (u + 8) / 16: with the C library's
// sizes (24, 40, 56, ...) each class holds one size, and every block of
// class c has at least 16c - 8 usable bytes.
inline std::size_t classOfBlock(std::size_t usable) { return (usable + 8) / kGranule; }
// A request of n bytes takes class (n + 23) / 16, whose blocks all hold n.
inline std::size_t classOfRequest(std::size_t n) { return (n + 23) / kGranule; }
// What malloc is asked for a block of class c: the least usable size of the
// class, which holds every request of it.
inline std::size_t classBytes(std::size_t c) { return c * kGranule - 8; }

// A failed malloc is handed to the new-handler, as the library's new does,
// unless `nullWhenRefused`: the nothrow forms answer null at once, since
// their callers (a sort asking for a buffer it can do without) have a way
// on without the memory, and the programs' new-handler ends the run.
// The ways to the C library are kept out of line: the lists' own paths then
// need no stack frame, as without the counting.
// Blocks count as large by their usable size, both when made and when freed.
__attribute__((noinline)) void* mallocOrHandle(std::size_t n, bool nullWhenRefused) {
    for (;;) {
        if (void* p = std::malloc(n == 0 ? 1 : n)) {
            bytesSinceHeapLook += n;
            if (__builtin_expect(bytesSinceHeapLook >= HEAP_LOOK_BYTES, 0)) {
                bytesSinceHeapLook = 0;
                lookAtHeap();
            }
            if (n > kLargest) {
                const std::size_t usable = malloc_usable_size(p);
                if (usable >= HUGE_BLOCK_BYTES) noteLargeBlock(p, usable);
            }
            return p;
        }
        if (nullWhenRefused) return nullptr;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

inline void* allocate(std::size_t n, bool nullWhenRefused = false) {
    if (n > kLargest) return mallocOrHandle(n, nullWhenRefused);
    const std::size_t c = classOfRequest(n);
    blockLists& l = lists();
    if (freeBlock* block = l.head[c]) {
        l.head[c] = block->next;
        l.held -= c * kGranule;
        return block;
    }
    return mallocOrHandle(classBytes(c), nullWhenRefused);
}

// Frees `p`, a block of more than kLargest bytes.
__attribute__((noinline)) void freeLarge(void* p) noexcept {
    const std::size_t usable = malloc_usable_size(p);
    if (usable >= HUGE_BLOCK_BYTES) forgetLargeBlock(usable);
    std::free(p);
}

// Keeps `p`, a block of class c, or frees it past the bound.
// A thread that never allocated a small block has no lists and frees it.
inline void keep(void* p, std::size_t c) noexcept {
    blockLists* l = threadLists;
    if (l && c < kClasses && l->held + c * kGranule <= kHeldBound) {
        freeBlock* block = static_cast<freeBlock*>(p);
        block->next = l->head[c];
        l->head[c] = block;
        l->held += c * kGranule;
        return;
    }
    std::free(p);
}

inline void release(void* p) noexcept {
    if (!p) return;
    const std::size_t usable = malloc_usable_size(p);
    if (usable > kLargest) {
        freeLarge(p);
        return;
    }
    keep(p, classOfBlock(usable));
}

// A block new gave for n bytes: of class (n + 23) / 16 when n is small.
inline void releaseSized(void* p, std::size_t n) noexcept {
    if (!p) return;
    if (n > kLargest) {
        freeLarge(p);
        return;
    }
    keep(p, classOfRequest(n));
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
// The nothrow forms answer a failed malloc with a null pointer (the lists'
// first allocation, which throws, included).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n, true);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n, true);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t n) noexcept { releaseSized(p, n); }
void operator delete[](void* p, std::size_t n) noexcept { releaseSized(p, n); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
