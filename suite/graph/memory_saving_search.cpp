// The memory-saving exact search. Its step is the first level of the exact
// recursive search (every pair of every class, the plain bound, the memo) on
// an enumeration that starts from the state's own bonds; the twins share one
// body.
#include "suite/graph/memory_saving_search.h"

#include "suite/core/canonical_ids.h"
#include "suite/core/entry_points.h"
#include "suite/core/fragment_dag.h"
#include "suite/core/search_steps.h"

namespace {

template <bool Print>
bool memSavingStep(lightAssemblyState& state, int& best) {
    if (!searchStepPrologue(state, best)) return false;
    std::vector<std::unordered_map<int, lightSet>> levels;
    memSavingEnum(state, levels, Print);
    // A budget spent in the enumeration leaves its levels partial.
    if (interruptFlag) return true;
    expandEveryPair<Print>(state, levels, best, memSavingStep<Print>);
    return true;
}

}  // namespace

void memSaving(std::string& name, bool pathway) {
    molfileOnlyEntry(name, pathway ? memSavingRecursivePrint : memSavingRecursive);
}

void memSavingRecursive(molGraph& input, std::ostream& out) {
    searchFromRoot(input, out, false, false, memSavingStep<false>);
}

void memSavingRecursivePrint(molGraph& input, std::ostream& out) {
    searchFromRoot(input, out, true, false, memSavingStep<true>);
}

bool memSavingAssembly(lightAssemblyState& state, int& best) { return memSavingStep<false>(state, best); }

bool memSavingAssemblyPrint(lightAssemblyState& state, int& best) { return memSavingStep<true>(state, best); }

bool memSavingEnum(lightAssemblyState& state, std::vector<std::unordered_map<int, lightSet>>& levels, bool print) {
    maskSet seen;
    spareList<lightMatching> curList;
    std::vector<lightMatching>& cur = curList.list();
    forEachSeed(state, [&](lightMatching& seed) { seed.generate(cur, 0, seen); });

    // The coverage of the 2-bond level and of the last level's pairs.
    std::vector<std::vector<edgeMask>> coverage;
    bool grew = false;
    enumerateLevels(
        cur, state.fragments.size(), storedIdOfFragmentZero(state, print, false), levels, coverage, true,
        [print](lightMatching& m) { return print ? canonisePrint(m.edges) : canonise(m.edges); },
        [&](lightSet& set, std::vector<lightMatching>& next, std::vector<edgeMask>& levelCov, unsigned long size) {
            if (size == 2) {
                grew = set.matchListMemSaver(next, levelCov, seen, true) || grew;
                return;
            }
            grew = pairAndGrow(
                       set, nullptr, nullptr, [&](lightMatching& m) { m.generate(next, 0, seen); }, nullptr, true) ||
                   grew;
        });
    narrowToAllCoverage(state, coverage);
    return grew;
}

bool lightSet::matchListMemSaver(std::vector<lightMatching>& out, std::vector<edgeMask>& coverage, maskSet& seen,
                                 bool timed) {
    return pairAndGrow(
        *this, nullptr, &coverage, [&](lightMatching& m) { m.generate(out, 0, seen); }, nullptr, timed);
}
