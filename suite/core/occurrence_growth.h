// The one-bond growth of an occurrence that every growth variant of
// lightMatching shares; the variants differ only in what they record about
// each extension in their DAG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "calculator/shared/mask_set.h"
#include "calculator/shared/mask_words.h"
#include "calculator/shared/run/interrupt_signal.h"
#include "calculator/shared/run/sliced_growth.h"
#include "suite/core/core_types.h"
#include "suite/core/globals.h"

namespace occurrenceGrowth {

// Atom masks hold atoms 0..511; the search graph is refused before a search
// when a bond touches a higher atom, so this guard only keeps a stray call
// from throwing.
inline void addAtom(edgeMask& atoms, int atom) {
    if (fitsInMask(atom)) atoms.set(atom);
}

}  // namespace occurrenceGrowth

// Counts of the shadow DAGs and tick sums are 32-bit; past the largest int
// they wrap around instead of overflowing, as two's complement additions
// would.
inline int32_t wrappedSum(int32_t a, long long b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Every one-bond extension of `q` inside its host fragment, in ascending
// order of the added edge. An extension `seen` has not met yet is appended
// to `out` and then handed to `recordNew`; one it has met is handed to
// `recordSeen` and goes no further.
template <typename RecordNew, typename RecordSeen>
void growByOneBond(const lightMatching& q, std::vector<lightMatching>& out, maskSet& seen, RecordNew recordNew,
                   RecordSeen recordSeen) {
    // The edges at the occurrence's atoms, inside its host and not yet in it.
    const edgeMask frontier = edgesTouchingAtoms(q.atoms) & q.allowed & ~q.edges;
    const size_t limit = maskedEdgeCount(univEdgeList.size());
    // Every extension differs from q.edges in one word: its hash is q's with
    // that word's share changed.
    const maskWordArray words = maskWords(q.edges);
    const uint64_t sum = flatMaskTables::wordSum(words);
    forEachSetBit(frontier, [&](size_t i) {
        if (i >= limit) return;
        const int a = univEdgeList[i].first, b = univEdgeList[i].second;
        edgeMask grown = q.edges;
        grown.set(i);
        if (!seen.insertHashed(grown, flatMaskTables::hashWithBit(words, sum, i))) {
            recordSeen(grown);
            return;
        }
        // A spent budget leaves no room: the search stops at its next check.
        if (!makeRoomBetweenChecks(out)) return;
        out.push_back(q);
        lightMatching& next = out.back();
        next.edges = grown;
        occurrenceGrowth::addAtom(next.atoms, a);
        occurrenceGrowth::addAtom(next.atoms, b);
        recordNew(grown);
    });
}

// The same, for the variants that record nothing of an extension already seen.
template <typename RecordNew>
void growByOneBond(const lightMatching& q, std::vector<lightMatching>& out, maskSet& seen, RecordNew recordNew) {
    growByOneBond(q, out, seen, recordNew, [](const edgeMask&) {});
}
