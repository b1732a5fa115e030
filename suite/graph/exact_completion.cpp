// The exact completion: the later level of the exact search over an
// enumeration of the state's own bonds; the twins share one body.
#include "suite/graph/exact_completion.h"

#include "suite/core/canonical_ids.h"
#include "suite/core/fragment_dag.h"
#include "suite/core/search_steps.h"

namespace {

// Every set widens the coverage.
constexpr laterLevelRules COMPLETION_RULES{true};

template <bool Print>
void completeExactly(lightAssemblyState& state, int& best) {
    // Print picks the tables of the enumeration and is carried to the children through
    // completeExactly<Print>, the step handed in for them.
    searchLaterLevel<Print, lightSet>(
        state, best, COMPLETION_RULES,
        [](lightAssemblyState& s, std::vector<std::map<int, lightSet>>& levels,
           std::vector<std::vector<edgeMask>>& coverage) { return dagRecEnum3(s, levels, Print, coverage); },
        completeExactly<Print>);
}

}  // namespace

void dagRecAssemblyBFA(lightAssemblyState& state, int& best) { completeExactly<false>(state, best); }

void dagRecAssemblyBFAPrint(lightAssemblyState& state, int& best) { completeExactly<true>(state, best); }

int dagRecEnum3(lightAssemblyState& state, std::vector<std::map<int, lightSet>>& levels, bool print,
                std::vector<std::vector<edgeMask>>& coverage) {
    // One seen set is passed to the seeds' growth and to every level's growth after it.
    maskSet seen;
    spareList<lightMatching> curList;
    std::vector<lightMatching>& cur = curList.list();
    forEachSeed(state, [&](lightMatching& seed) { seed.generate(cur, 0, seen); });
    // Each occurrence is filed by the canonical id from the plain or the pathway function, as
    // print selects.
    const levelLoopEnd end = enumerateLevels(
        cur, state.fragments.size(), storedIdOfFragmentZero(state, print, true), levels, coverage, true,
        [print](lightMatching& m) { return print ? canonisePrint(m.edges) : canonise(m.edges); },
        [&](lightSet& set, std::vector<lightMatching>& next, std::vector<edgeMask>& levelCov, unsigned long) {
            // No pair list is handed in: the set's pairs only widen this level's coverage and grow
            // into next.
            pairAndGrow(
                set, nullptr, &levelCov, [&](lightMatching& m) { m.generate(next, 0, seen); }, nullptr, true);
        });
    // A time-out returns before the narrowing, so the state keeps its fragments.
    if (end.timedOut) return 0;
    narrowToCoverage(state, coverage[0]);
    return end.lastSize;
}
