// The stack branch and bound.
//
// The memo value of a state's key carries a sign: v >= 0 while a state of the
// class waits on the stack with savings v (raised in place when a better path
// to the class turns up, so the stack holds one entry per class), v < 0 once
// it has been popped with savings -v. A popped class reached again with more
// savings is pushed again; `dischargeMap` can drop the popped entries without
// touching the waiting ones. The root keeps 0.
#include "suite/graph/stack_search.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "calculator/shared/run/run_limits.h"
#include "suite/core/entry_points.h"
#include "suite/core/globals.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_limits.h"
#include "suite/core/search_state.h"
#include "suite/core/stack_loop.h"
#include "suite/graph/sorted_dag.h"

namespace {

const char* const ENUM_LIMIT_NOTICE = "Subgraph enumeration limit reached\n";

// The loop of the stack branch and bound: a time test before each top, the
// plain bound, the improvement line, and an end at once when the first
// expansion reports the enumeration limit.
struct stackBranchAndBound : hashf2MemoHooks {
    bool skipRest = false;
    bool honourLimit = true;
    bool* ok = nullptr;
    bool limitReached = false;

    // A time-out still lets this iteration run to its end.
    void beforeTop() { timeLimitReached(); }
    bool admits(lightAssemblyState& s, int best, bool) { return mayImprove(s, s.maxDupBonds(), best); }
    void improve(lightAssemblyState& s, int& best, bool) { recordImprovement(s, best); }
    void expand(lightAssemblyState& s, std::stack<lightAssemblyState>& stack, bool first, int& best) {
        expandOnDag(s, stack, skipRest, first, best, *ok, honourLimit);
        limitReached = honourLimit && first && !*ok;
    }
    bool abandons() {
        if (limitReached) std::cout << ENUM_LIMIT_NOTICE;
        return limitReached;
    }
};

}  // namespace

void ordinal(std::string& name) {
    if (!molfileOnlyEntry(name, bnbLight)) return;
    lightKey.clear();
    lightMaskHash.clear();
}

void bnbLight(molGraph& input, std::ostream& out) {
    prepareSearch(input, false);
    lightAssemblyState root = rootState();
    lightAssemblyMap[root.hashf2()] = 0;
    std::stack<lightAssemblyState> stack;
    stack.push(root);
    bool ok = true;
    int best = NO_INDEX_YET;
    {
        // The growths and releases of the search's tables answer its budget too.
        const budgetBetweenSlices sliced(timeLimitReached, runTimeMax);
        best = selfTerminatingLoop(false, stack, ok);
    }
    if (ok)
        out << best << "\n";
    else
        out << "?\n";
}

int selfTerminatingLoop(bool skipRest, std::stack<lightAssemblyState>& stack, bool& ok) {
    return stackBranchAndBoundLoop(skipRest, stack, ok, true);
}

int stackBranchAndBoundLoop(bool skipRest, std::stack<lightAssemblyState>& stack, bool& ok, bool honourLimit) {
    stackBranchAndBound policy;
    policy.skipRest = skipRest;
    policy.honourLimit = honourLimit;
    policy.ok = &ok;
    unsigned long long pops = 0;
    return stackLoop(stack, policy, NO_INDEX_YET, pops);
}

bool selfTerminatingAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest,
                             bool firstExpansion, int& best, bool& ok) {
    return expandOnDag(state, stack, skipRest, firstExpansion, best, ok, true);
}

bool expandOnDag(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool first,
                 int& best, bool& ok, bool honourLimit) {
    std::vector<lightPairMatching> pairs;
    if (first)
        initialEnumSort(state, pairs, ok);
    else
        dagEnum(state, pairs);
    // A budget spent in the enumeration leaves its pairs partial; the loop
    // ends at its next test.
    if ((honourLimit && !ok) || pairs.empty() || interruptFlag) return false;
    // Pushed in list order, so the last pair's child, one of the largest
    // duplicates, is expanded next.
    offerPairChildren(state, pairs, stack, skipRest, best);
    return honourLimit ? ok : true;
}
