// The older bounds and memo upkeep.
#include "suite/unreached/older_bounds.h"

#include <algorithm>
#include <cmath>

#include "calculator/shared/saving_bounds.h"
#include "suite/core/globals.h"
#include "suite/core/search_state.h"

// Size 2 is tried only when limit is exactly 2; for any larger limit the loop starts at 3, so the
// size-2 split never enters best.
int maxDupBonds(int limit, std::vector<edgeMask>& fragments) {
    const std::vector<int> counts = bondCounts(fragments);
    if (limit == 2) return splitBound(counts, 2);
    if (limit < 2) return 0;
    int best = 0;
    for (int i = 3; i <= limit; ++i) {
        // splitBound subtracts ceil(log2 i); this older form takes log2(i) - 1 unrounded.
        const double split = splitBound(counts, i) + joinsToBuild(i);
        // The cast truncates toward zero and best starts at 0, so a size whose value falls below 0
        // never counts. With split 3 at i = 3, 3 + 1 - 1.585 = 2.415 gives 2.
        best = std::max(best, static_cast<int>(split + 1 - std::log2(static_cast<double>(i))));
    }
    return best;
}

namespace {

// The shared test of both forms; `counts` (when given) records the counts
// read so far.
bool anotherFragmentAsLarge(lightAssemblyState& state, const edgeMask& mask, std::vector<int>* counts) {
    // With one fragment or none, counts is not touched.
    if (state.fragments.size() <= 1) return false;
    const int b0 = static_cast<int>(state.fragments[0].count());
    if (counts) {
        // resize keeps entries already there, so entries past the fragment that decides keep their
        // earlier value, or 0 when the vector grew.
        counts->resize(state.fragments.size(), 0);
        (*counts)[0] = b0;
    }
    for (size_t k = 1; k < state.fragments.size(); ++k) {
        // Only fragment k is taken outside mask; fragment 0 is compared with all its bonds.
        const int outside = static_cast<int>((state.fragments[k] & ~mask).count());
        if (counts) (*counts)[k] = outside;
        if (outside >= b0) return true;
    }
    return false;
}

}  // namespace

bool truncateMax(lightAssemblyState& state, edgeMask& mask) { return anotherFragmentAsLarge(state, mask, nullptr); }

bool truncateMax(lightAssemblyState& state, edgeMask& mask, std::vector<int>& counts) {
    return anotherFragmentAsLarge(state, mask, &counts);
}

void dischargeMap(bool purgePaths) {
    if (!purgePaths) {
        dischargeMap();
        return;
    }
    // Collected first so that no element is erased from pathAssemblyMap while the range-for is
    // still walking it.
    std::vector<apWrapper> popped;
    for (const apWrapper& w : pathAssemblyMap)
        if (w.path->savings < 0) popped.push_back(w);
    for (const apWrapper& w : popped) {
        pathAssemblyMap.erase(w);
        // Erased from the map but not freed: the pointer moves to unlinkedPathRecords.
        unlinkedPathRecords.push_back(w.path);
    }
}
