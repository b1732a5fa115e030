// The stack loop every stack search of the suite shares, graph and string
// alike. Instead of recursing, a search keeps the states still to look at on
// an explicit stack, reads a state's savings from its memo when it comes to
// the top, and marks it done (its memo value negated) once popped; a better
// path found while a state waits reaches it without a second push.
#pragma once

#include <cstdint>
#include <iostream>
#include <stack>
#include <vector>

#include "suite/core/globals.h"
#include "suite/core/interrupt.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_state.h"

// Pops between two "Min AI found so far: " lines.
constexpr uint32_t STACK_PROGRESS_PERIOD = 5000000;

// The hooks most searches leave empty.
template <typename State>
struct stackLoopDefaults {
    void beforeTop() {}                    // before the top is read (a time test)
    void beforeBound(State&, int&) {}      // a record made before the bound test
    bool abandons() { return false; }      // after an expansion: stop at once, without bookkeeping
    void discharge() { dischargeMap(); }   // the periodic release of popped states
    bool heedsInterruptFlag() { return true; }  // whether a set interruptFlag ends the loop
    bool heedsTarget() { return true; }         // whether reaching max(minAIrequired, 0) ends the loop
    // At a discharge period, before anything is discharged: true ends the
    // loop there (a search whose period is a cut-off instead).
    bool endsAtDischarge(int) { return false; }
};

// The memo hooks of the graph stack searches keyed by hashf2: the savings
// of the state at the top come from lightAssemblyMap (an absent key reads
// as 0 and is entered), and a popped state's value is negated.
struct hashf2MemoHooks : stackLoopDefaults<lightAssemblyState> {
    std::vector<int> key;
    void readSavings(lightAssemblyState& s) {
        key = s.hashf2();
        s.savings = lightAssemblyMap[key];
    }
    void done(lightAssemblyState&) {
        int& memo = lightAssemblyMap[key];
        memo = -memo;
    }
};

// A graph child with `child.savings` set: pushed when it passes the plain
// bound and the push rule admits it.
inline void offerChildToStack(lightAssemblyState& child, std::stack<lightAssemblyState>& stack, int best) {
    if (mayImprove(child, child.maxDupBonds(), best) && admitChildToStack(child)) stack.push(child);
}

// The children of `pairs`, in list order, each made by `fragment` and
// saving the pair's size less one; `offer(child, pair)` decides each.
template <typename Fragment, typename Offer>
bool offerChildren(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, bool skipRest,
                   Fragment fragment, Offer offer) {
    for (lightPairMatching& pair : pairs) {
        pollInterrupt();
        lightAssemblyState child;
        fragment(state, pair, child, skipRest);
        child.savings = state.savings + pair.size - 1;
        offer(child, pair);
    }
    return !pairs.empty();
}

// The children of `pairs` under the plain bound and the stack push rule, in
// list order; the last pushed is looked at next.
inline void offerPairChildren(lightAssemblyState& state, std::vector<lightPairMatching>& pairs,
                              std::stack<lightAssemblyState>& stack, bool skipRest, int best) {
    offerChildren(state, pairs, skipRest, lightFragment,
                  [&](lightAssemblyState& child, lightPairMatching&) { offerChildToStack(child, stack, best); });
}

// The loop. `policy` supplies, besides the hooks above:
//   readSavings(state)                 the memo's savings of the state at the top (stored into it);
//   admits(state, best, first)         whether the popped state is expanded;
//   improve(state, best, first)        the improvement record of an admitted state;
//   expand(state, stack, first, best)  the expansion, pushing its successors;
//   done(state)                        the memo mark of a popped state.
// `best` and `pops` carry over between calls (a search may run phases on one
// counter); `first` is what the first pass is told. Stops when the stack is
// empty, interruptFlag is set (unless the policy ignores it) or best reaches
// max(minAIrequired, 0); returns best. A received signal is answered either way.
template <typename State, typename Policy>
int stackLoop(std::stack<State>& stack, Policy& policy, int best, unsigned long long& pops, bool first = true) {
    const int target = minAIrequired >= 0 ? minAIrequired : 0;
    while (!stack.empty() && !(interruptFlag && policy.heedsInterruptFlag())) {
        pollInterrupt();
        policy.beforeTop();
        State cur = stack.top();
        policy.readSavings(cur);
        policy.beforeBound(cur, best);
        const bool admitted = policy.admits(cur, best, first);
        stack.pop();
        if (admitted) {
            policy.improve(cur, best, first);
            policy.expand(cur, stack, first, best);
            if (policy.abandons()) return best;
        }
        first = false;
        ++pops;
        policy.done(cur);
        if (dischargeDue(pops)) {
            if (policy.endsAtDischarge(best)) return best;
            std::cout << "Discharging hash table...\n";
            policy.discharge();
        }
        if (static_cast<uint32_t>(pops) % STACK_PROGRESS_PERIOD == 0)
            std::cout << "Min AI found so far: " << best << "\n";
        if (best == target && policy.heedsTarget()) break;
    }
    return best;
}
