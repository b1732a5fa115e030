// The topological recursion.
#include "suite/unreached/topological_recursion.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "calculator/shared/run/run_limits.h"
#include "suite/core/entry_points.h"
#include "suite/core/globals.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_state.h"
#include "suite/unreached/ordinal_dominance.h"
#include "suite/unreached/topological_dag.h"

namespace {

// The smallest index so far; no progress line on this road.
void noteIndex(const lightAssemblyState& state, int& best) {
    const int index = totalBonds - 1 - state.savings;
    if (index < best) best = minAIfound = index;
}

bool mayImproveUnder(lightAssemblyState& child, int limit, int best) {
    return mayImprove(child, child.maxDupBonds(limit), best);
}

// The candidates of a state, shared by the root and every later step: the
// pairs from the largest first copy down, then the singles from the
// smallest up. Every first copy and single tried enters `forbidden`, searched
// or not. A single saves nothing; one reached again with more savings only
// raises its memo value.
void tryCandidates(lightAssemblyState& state, std::vector<lightPairMatching>& pairs,
                   std::vector<lightMatching>& singles, int& best, maskSet& forbidden, int limit) {
    std::stable_sort(pairs.begin(), pairs.end(), lpmCompare());
    std::stable_sort(singles.begin(), singles.end(), lmCompare());
    for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair) {
        lightAssemblyState child;
        lightFragment(state, *pair, child, false);
        child.savings = state.savings + pair->size - 1;
        if (mayImproveUnder(child, limit, best) && admitChild(child))
            topologicalRecursiveAssembly(child, best, forbidden, limit);
        forbidden.insert(pair->left);
    }
    for (lightMatching& single : singles) {
        lightAssemblyState child;
        lightFragmentSingle(state, single, child, false);
        child.savings = state.savings;
        if (mayImproveUnder(child, limit, best)) {
            const std::vector<int> key = child.hashf2();
            auto known = lightAssemblyMap.find(key);
            if (known == lightAssemblyMap.end()) {
                child.ix = assemblyIx = nextCount(assemblyIx);
                lightAssemblyMap[key] = child.savings;
                topologicalRecursiveAssembly(child, best, forbidden, limit);
            } else if (known->second < child.savings) {
                known->second = child.savings;
            }
        }
        forbidden.insert(single.edges);
    }
}

}  // namespace

void topological(std::string& name) {
    writeToIgnore = false;
    if (!molfileOnlyEntry(name, topologicalApproximationRecursive)) return;
    lightKey.clear();
    lightMaskHash.clear();
}

void topologicalApproximationRecursive(molGraph& graph, std::ostream& out) {
    // No start time: nothing on this road reads the clock.
    prepareSearch(graph, false, false);
    dagTopo.clear();
    lightAssemblyState root = rootState();
    lightAssemblyMap[root.hashf2()] = 0;
    int best = NO_INDEX_YET;
    topologicalRecursiveAssemblyInitial(root, best);
    out << best << "\n";
}

bool topologicalRecursiveAssemblyInitial(lightAssemblyState& state, int& best) {
    if (interruptFlag) return false;
    noteIndex(state, best);
    std::vector<lightPairMatching> pairs;
    std::vector<lightMatching> singles;
    const int limit = topologicalEnumSort(state, pairs, singles);
    if (pairs.empty() && singles.empty()) return false;
    maskSet forbidden;
    tryCandidates(state, pairs, singles, best, forbidden, limit);
    return true;
}

bool topologicalRecursiveAssembly(lightAssemblyState& state, int& best, maskSet& forbidden, int limit) {
    recursiveCount = nextCount(recursiveCount);
    dischargeOnPeriod(recursiveCount);
    if (interruptFlag) return false;
    if (!mayImproveUnder(state, limit, best)) return false;
    noteIndex(state, best);
    std::vector<lightPairMatching> pairs;
    std::vector<lightMatching> singles;
    const int childLimit = topologicalEnumForbidden(state, pairs, singles, forbidden);
    if (pairs.empty() && singles.empty()) return false;
    // The masks this step's children add are for their later siblings only.
    const maskSet saved = forbidden;
    tryCandidates(state, pairs, singles, best, forbidden, childLimit);
    forbidden = saved;
    return true;
}
