// The crystal approximation; the plain search and its recording twin share
// one body.
#include "suite/graph/crystal_approximation.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "calculator/shared/run/fatal.h"
#include "suite/core/canonical_ids.h"
#include "suite/core/entry_points.h"
#include "suite/core/search_limits.h"
#include "suite/core/search_steps.h"
#include "suite/graph/breadth_first_growth.h"
#include "suite/graph/exact_completion.h"

namespace {

// The depth of a child; it cannot wrap around however large the increment.
int childDepth(int depth) {
    const long long next = static_cast<long long>(depth) + searchDepthIncrement;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, next)));
}

template <bool Print>
void levelStep(lightAssemblyState& state, int& best, maskSet& forbidden, int depth);

// The candidates of a state; true when a growth round ran.
template <bool Print>
bool candidatesOf(lightAssemblyState& state, maskSet& forbidden, int depth, std::vector<lightPairMatching>& candidates) {
    if (fusion_depth != 0) return bfEnumForbidden2(state, candidates, forbidden, depth, Print) != 0;
    // The two highest levels.
    return topLevelPairs(state, candidates, forbidden, 1, depth, Print) > 0;
}

// The candidates from the last to the first; the kept copy of each, whether
// its child was pruned, refused by the memo or searched, is forbidden for
// the candidates after it and their descendants, and released when the
// state is done. A time-out ends the loop at once.
template <bool Print>
void trialLoop(lightAssemblyState& state, int& best, maskSet& forbidden, int depth,
               std::vector<lightPairMatching>& candidates) {
    const maskSet saved = forbidden;
    const bool finished = tryPairsForbiddingKeptCopies<Print>(
        state, candidates, best, forbidden,
        [&](lightAssemblyState& child, int& b) { levelStep<Print>(child, b, forbidden, childDepth(depth)); });
    if (finished) forbidden = saved;
}

template <bool Print>
void levelStep(lightAssemblyState& state, int& best, maskSet& forbidden, int depth) {
    if (!crystalStepPrologue(state, best)) return;

    std::vector<lightPairMatching> candidates;
    if (candidatesOf<Print>(state, forbidden, depth, candidates)) {
        if (candidates.empty()) return;
        if (Print)
            std::stable_sort(candidates.begin(), candidates.end(), lpmComparePrint());
        else
            std::stable_sort(candidates.begin(), candidates.end(), lpmCompare());
        trialLoop<Print>(state, best, forbidden, depth, candidates);
        return;
    }
    if (!terminateEarly) {
        if (Print)
            dagRecAssemblyBFAPrint(state, best);
        else
            dagRecAssemblyBFA(state, best);
    }
    // Without growth rounds (a depth of 0 or less) the candidates formed
    // before the completion are still tried, unsorted.
    if (!candidates.empty()) trialLoop<Print>(state, best, forbidden, depth, candidates);
}

template <bool Print>
void approximate(molGraph& input, std::ostream& out) {
    // The time limit and the progress lines count from the start of the
    // process, also across the molecules of a battery.
    startTime = 0;
    searchFromRoot(
        input, out, Print, false,
        [](lightAssemblyState& root, int& best) {
            const std::string problem = parallelBondProblem(univEdgeList);
            if (!problem.empty()) refuse(inputFileName + ": " + problem);
            fillEdgeListHash();
            maskSet forbidden;
            levelStep<Print>(root, best, forbidden, searchDepth);
        },
        recoverPathwayNegative);
}

}  // namespace

void breadthFirstApproximation(std::string& name, bool pathway) {
    graphEntry(name, pathway ? bfaRecursivePrint : bfaRecursive);
}

void bfaRecursive(molGraph& input, std::ostream& out) { approximate<false>(input, out); }

void bfaRecursivePrint(molGraph& input, std::ostream& out) { approximate<true>(input, out); }

void bfaRecursiveAssemblyPlus(lightAssemblyState& state, int& best, maskSet& forbidden, int depth) {
    levelStep<false>(state, best, forbidden, depth);
}

void bfaRecursiveAssemblyPrint(lightAssemblyState& state, int& best, maskSet& forbidden, int depth) {
    levelStep<true>(state, best, forbidden, depth);
}
