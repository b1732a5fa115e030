// The stack loop every stack-based string search shares, and string
// algorithm 1 without pathway: the topological approximation with interval
// clearing. The loop keeps the states to look at on an explicit stack, reads
// a state's savings from the memo when it reaches the top, and marks it done
// by negating its memo value once popped.
#pragma once

#include <climits>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <stack>
#include <utility>
#include <vector>

#include "suite/core/globals.h"
#include "suite/core/interrupt.h"
#include "suite/core/recursive_search.h"
#include "suite/strings/string_types.h"

// Pops between two "Min AI found so far: " lines.
constexpr uint32_t STRING_PROGRESS_PERIOD = 5000000;

// The shared loop. `policy` supplies what the searches choose:
//   readSavings(state)            the memo's savings of the state at the top (stored into it);
//   bound(state)                  the units it can still save at most;
//   improve(state, best)          the improvement record of an expanded state;
//   expand(state, stack, first)   the expansion, pushing its successors;
//   done(state)                   the memo mark of a popped state.
// Returns the best index; stops when the stack is empty, interruptFlag is set
// or best reaches max(minAIrequired, 0).
template <typename Policy>
int stringStackLoop(std::stack<stringAssemblyState>& stack, Policy& policy) {
    int best = INT_MAX;
    bool first = true;
    unsigned long long pops = 0;
    const int target = minAIrequired >= 0 ? minAIrequired : 0;
    while (!stack.empty() && !interruptFlag) {
        pollInterrupt();
        stringAssemblyState cur = stack.top();
        policy.readSavings(cur);
        const int bound = policy.bound(cur);
        stack.pop();
        if (static_cast<long long>(totalBonds) - 1 - cur.savedBonds - bound < best) {
            policy.improve(cur, best);
            policy.expand(cur, stack, first);
            first = false;
        }
        ++pops;
        policy.done(cur);
        dischargeOnPeriod(pops);
        if (static_cast<uint32_t>(pops) % STRING_PROGRESS_PERIOD == 0)
            std::cout << "Min AI found so far: " << best << "\n";
        if (best == target) break;
    }
    return best;
}

// Per-line driver of string algorithm 1 without pathway.
int bnbStringTopo(std::ostream& out);
// The loop with the plain memo; `flag` is handed to every expansion unread.
int bnbStringLoopTopoClear(bool flag, std::stack<stringAssemblyState>& stack);
// One expansion: the cleared state when the enumeration clears, else the
// children of every candidate pair. False when it gave nothing.
bool stringAssemblyTopoClear(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool flag, bool first);
// The topological enumeration of one state with the clearing decision.
bool stringEnumTopoClear(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                         std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces,
                         std::vector<interval>& cleared, bool first, bool& clearedAny, int maxNumber);
// Appends the intervals of the cleared state to `out`; returns the bonds the
// clearing saves.
int intervalClearer(std::vector<std::vector<interval>>& pieces, std::vector<interval>& cleared,
                    std::vector<interval>& out);
