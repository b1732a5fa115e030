// Bounds on saveable bonds over a calculator state's fragments and coverage.
#include "calculator/state_bounds.h"

#include "calculator/shared/saving_bounds.h"

// Only the state's fragments enter this bound: their bond counts go to bestSplitBound with jMax.
int fragmentBound(assemblyState& state, int jMax) { return bestSplitBound(bondCounts(state.fragments), jMax); }

// Forwards to overlapBound with the arguments reordered, b first.
int assemblyState::maxDupBonds(std::vector<int>& counts, int b, std::vector<int>& overlap) {
    return overlapBound(b, counts, overlap);
}

// The coverage is reduced to counts, with the number of fragments, before sizeTableBounds fills
// out up to maxSize.
void assemblyState::maxDupBonds(std::vector<int>& out, int maxSize, std::vector<std::vector<edgeMask>>& coverage) {
    sizeTableBounds(out, maxSize, coveredBondCounts(coverage, fragments.size()));
}

// Reads nothing of the state but its fragments, beside the two masks.
int postFragmentationCutoff(assemblyState& state, edgeMask& first, edgeMask& second) {
    return childOverlapBound(state.fragments, first, second);
}
