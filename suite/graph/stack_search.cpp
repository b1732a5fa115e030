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

#include "suite/core/entry_points.h"
#include "suite/core/globals.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_limits.h"
#include "suite/core/search_state.h"
#include "suite/graph/sorted_dag.h"

namespace {

const char* const ENUM_LIMIT_NOTICE = "Subgraph enumeration limit reached\n";

// The signed memo rule for a child that passed its bound: true when it is to
// be pushed (a new class, or a popped one reached with more savings); a
// waiting class reached with more savings only has its value raised.
bool admitToStack(lightAssemblyState& child) {
    const std::vector<int> key = child.hashf2();
    auto known = lightAssemblyMap.find(key);
    if (known == lightAssemblyMap.end() || (known->second < 0 && -known->second < child.savings)) {
        child.ix = assemblyIx = nextCount(assemblyIx);
        lightAssemblyMap[key] = child.savings;
        return true;
    }
    if (known->second >= 0 && known->second < child.savings) known->second = child.savings;
    return false;
}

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
    const int best = selfTerminatingLoop(false, stack, ok);
    if (ok)
        out << best << "\n";
    else
        out << "?\n";
}

int selfTerminatingLoop(bool skipRest, std::stack<lightAssemblyState>& stack, bool& ok) {
    int best = NO_INDEX_YET;
    int pops = 0;
    bool firstExpansion = true;
    const int target = std::max(minAIrequired, 0);
    while (!stack.empty() && !interruptFlag) {
        // A time-out still lets this iteration run to its end.
        timeLimitReached();
        lightAssemblyState state = stack.top();
        const std::vector<int> key = state.hashf2();
        // The class's best savings, which may have risen while it waited.
        state.savings = lightAssemblyMap[key];
        const int bound = state.maxDupBonds();
        stack.pop();
        if (mayImprove(state, bound, best)) {
            recordImprovement(state, best);
            selfTerminatingAssembly(state, stack, skipRest, firstExpansion, best, ok);
            if (firstExpansion) {
                if (!ok) {
                    std::cout << ENUM_LIMIT_NOTICE;
                    return best;
                }
                firstExpansion = false;
            }
        }
        pops = nextCount(pops);
        int& memo = lightAssemblyMap[key];
        memo = -memo;
        dischargeOnPeriod(pops);
        if (pops % STACK_PROGRESS_PERIOD == 0) std::cout << "Min AI found so far: " << best << "\n";
        if (best == target) return best;
    }
    return best;
}

bool selfTerminatingAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest,
                             bool firstExpansion, int& best, bool& ok) {
    std::vector<lightPairMatching> pairs;
    if (firstExpansion)
        initialEnumSort(state, pairs, ok);
    else
        dagEnum(state, pairs);
    if (!ok || pairs.empty()) return false;
    // Pushed in list order, so the last pair's child, one of the largest
    // duplicates, is expanded next.
    for (lightPairMatching& pair : pairs) {
        lightAssemblyState child;
        lightFragment(state, pair, child, skipRest);
        child.savings = state.savings + pair.size - 1;
        if (!mayImprove(child, child.maxDupBonds(), best)) continue;
        if (admitToStack(child)) stack.push(child);
    }
    return ok;
}
