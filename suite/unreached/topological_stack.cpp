// The topological stack approximation.
#include "suite/unreached/topological_stack.h"

#include <algorithm>
#include <vector>

#include "suite/core/globals.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_state.h"
#include "suite/core/stack_loop.h"
#include "suite/unreached/topological_dag.h"

namespace {

// The plain bound; every expansion refreshes best and minAIfound (so an
// interrupt reports the latest figure) without a console line, and no step
// reads the clock.
struct topoPolicy : hashf2MemoHooks {
    bool skipRest = false;
    bool admits(lightAssemblyState& s, int best, bool) { return mayImprove(s, s.maxDupBonds(), best); }
    void improve(lightAssemblyState& s, int& best, bool) {
        best = std::min(best, totalBonds - 1 - s.savings);
        minAIfound = best;
    }
    void expand(lightAssemblyState& s, std::stack<lightAssemblyState>& stack, bool first, int& best) {
        topologicalAssembly(s, stack, skipRest, first, best);
    }
};

}  // namespace

void topologicalApproximation(molGraph& graph, std::ofstream& out) {
    // No start time: nothing on this road reads the clock.
    prepareSearch(graph, false, false);
    dagTopo.clear();
    lightAssemblyState root = rootState();
    lightAssemblyMap[root.hashf2()] = 0;
    std::stack<lightAssemblyState> stack;
    stack.push(root);
    out << topoLoop(false, stack) << "\n";
}

int topoLoop(bool skipRest, std::stack<lightAssemblyState>& stack) {
    topoPolicy policy;
    policy.skipRest = skipRest;
    unsigned long long pops = 0;
    return stackLoop(stack, policy, NO_INDEX_YET, pops);
}

bool topologicalAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest,
                         bool first, int& best) {
    std::vector<lightPairMatching> pairs;
    std::vector<lightMatching> singles;
    if (first)
        topologicalEnumSort(state, pairs, singles);
    else
        topologicalEnum(state, pairs, singles);
    if (pairs.empty() && singles.empty()) return false;
    offerPairChildren(state, pairs, stack, skipRest, best);
    // A single saves nothing: it only cuts its copy out as a fragment.
    for (lightMatching& single : singles) {
        lightAssemblyState child;
        lightFragmentSingle(state, single, child, skipRest);
        child.savings = state.savings;
        offerChildToStack(child, stack, best);
    }
    return true;
}
