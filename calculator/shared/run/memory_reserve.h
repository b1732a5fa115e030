// Running out of memory, as both programs take it. A search of a large
// molecule grows its tables until an allocation fails (under `prlimit --as`
// long before the machine's memory is gone); the best index found by then
// and its pathway are a result worth keeping, so a failed allocation ends
// the run the way an interrupt does, with a line of its own and a status of
// its own instead of an abort.
//
// Two reserve blocks are taken at the start. The first allocation that
// fails gives the first back and records the failure: the allocation is
// tried again and the search goes on to its next interrupt poll (a safe
// point), where the run is answered. An allocation that fails once that
// block is spent (one larger than it, or the search used it up before its
// next poll) is answered at once, from inside the allocation: the standard
// containers and the flat tables ask for their storage before they change,
// so the tables the pathway writer walks are whole then too. The second
// block is kept for the answer itself, an interrupt's as well: it is given
// back when one of the answer's own allocations fails. An answer that runs
// out of that room too ends where it is, with the status it chose: the
// pathway file is written under a temporary name and renamed only once it
// is closed (openPathwayFile, calculator/shared/run/pathway_file.h), so such an end
// leaves an earlier pathway file as it was, and standard error says so.
#pragma once

#include <cstddef>

// The status of a run that ran out of memory: apart from a refusal (1), an
// interrupt (2) and an abort (134).
constexpr int OUT_OF_MEMORY_STATUS = 3;

// The two reserves together, half each: more than a pathway writer asks for
// (its mask lists, the file's buffer and the text of one line).
constexpr size_t MEMORY_RESERVE_BYTES = size_t{64} << 20;

// Takes the reserve and makes answerFailedAllocation the new-handler. Each
// program's main calls it first thing.
void installMemoryReserve();

// The new-handler (see the top of this file).
void answerFailedAllocation();

// Whether an allocation has failed in this process.
bool memoryRanOut();

// The console line and the message on standard error of a run that ran out
// of memory; the rest of the answer is the interrupt's.
void reportOutOfMemory();
