// The suite's forms of the bounds on saveable bonds, over a state's
// fragments and coverage masks; the arithmetic is the shared one.
#include "suite/core/state_bounds.h"

#include "suite/core/core_types.h"

int lightAssemblyState::maxDupBonds() {
    std::vector<int> counts = bondCounts(fragments);
    return bestSplitBound(counts, counts.empty() ? 0 : counts[0]);
}

int lightAssemblyState::maxDupBonds(int limit) { return bestSplitBound(bondCounts(fragments), limit); }

int lightAssemblyState::maxDupBonds(std::vector<int>& counts, int c, std::vector<edgeMask>& covered) {
    std::vector<int> x(covered.size(), 0);
    for (size_t k = 0; k < covered.size() && k < fragments.size(); ++k) x[k] = static_cast<int>(covered[k].count());
    return overlapBound(c, counts, x);
}

void lightAssemblyState::maxDupBonds(std::vector<int>& out, int levels, std::vector<std::vector<edgeMask>>& coverage,
                                     std::vector<std::vector<int>>& work) {
    const std::vector<std::vector<int>> covered = coveredBondCounts(coverage, fragments.size());
    // Per row, how many copies of the row's size the covered bonds could hold.
    work = covered;
    for (size_t i = 0; i < work.size(); ++i)
        for (int& x : work[i]) x /= static_cast<int>(i + 2);
    sizeTableBounds(out, levels, covered);
}

int truncateMax2(lightAssemblyState& state, edgeMask& first, edgeMask& second) {
    return childOverlapBound(state.fragments, first, second);
}
