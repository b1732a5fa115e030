// The older breadth-first recursions.
#include "suite/unreached/breadth_first_recursions.h"

#include <algorithm>

#include "suite/core/globals.h"
#include "suite/core/search_steps.h"
#include "suite/graph/breadth_first_growth.h"
#include "suite/unreached/ordinal_dominance.h"

int bfEnumForbidden(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, maskSet& forbidden,
                    int extraLevels, bool print) {
    return topLevelPairs(state, pairs, forbidden, extraLevels, searchDepth, print);
}

int bfEnumForbiddenSD(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, maskSet& forbidden, int depth,
                      bool print) {
    return topLevelPairs(state, pairs, forbidden, 1, depth, print);
}

bool bfaRecursiveAssembly(lightAssemblyState& state, int& best, maskSet& forbidden, int extraLevels) {
    if (!crystalStepPrologue(state, best)) return false;
    std::vector<lightPairMatching> pairs;
    const bool ran = bfEnumForbidden(state, pairs, forbidden, extraLevels, false) != 0;
    // The ordinal enumeration cuts the state down to the bonds its pairs
    // cover; the pairs found before the cut are fragmented from the state as
    // it was, so that no copy reaches outside its fragment.
    lightAssemblyState uncut;
    const bool cut = !ran && !terminateEarly;
    std::vector<lightPairMatching> ordinalPairs;
    if (ran) {
        std::stable_sort(pairs.begin(), pairs.end(), lpmCompare());
    } else if (cut) {
        uncut = state;
        ordinalEnumPP(state, ordinalPairs);
    }
    if (pairs.empty() && ordinalPairs.empty()) return false;
    const maskSet saved = forbidden;
    auto recurse = [&](lightAssemblyState& child, int& b) { bfaRecursiveAssembly(child, b, forbidden, extraLevels); };
    // Last first: the ordinal pairs stand after the others.
    if (!tryPairsForbiddingKeptCopies<false>(state, ordinalPairs, best, forbidden, recurse)) return false;
    if (!tryPairsForbiddingKeptCopies<false>(cut ? uncut : state, pairs, best, forbidden, recurse)) return false;
    forbidden = saved;
    return true;
}
