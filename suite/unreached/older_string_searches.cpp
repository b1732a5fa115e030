// The older stack string searches.
#include "suite/unreached/older_string_searches.h"

#include <climits>
#include <iostream>
#include <unordered_map>

#include "suite/core/globals.h"
#include "suite/strings/string_globals.h"
#include "suite/strings/string_stack_search.h"
#include "suite/strings/substring_ids.h"
#include "suite/strings/topological_string_search.h"

namespace {

int driveLine(std::ofstream& out, int (*loop)(bool, std::stack<stringAssemblyState>&)) {
    // The loop is always given false as its flag.
    return plainMemoStringLine(out, [loop](std::stack<stringAssemblyState>& stack) { return loop(false, stack); });
}

}  // namespace

int bnbString(std::ofstream& out) { return driveLine(out, bnbStringLoop); }

int bnbString2(std::ofstream& out) { return driveLine(out, bnbStringLoop2); }

int bnbStringLoop(bool flag, std::stack<stringAssemblyState>& stack) {
    // Default rules: none of the options bnbStringLoop2 turns on.
    return plainMemoStringLoop(stack, plainMemoRules{},
                               [flag](stringAssemblyState& s, std::stack<stringAssemblyState>& st, bool first,
                                      int& best) { stringAssembly(s, st, flag, first, best); });
}

bool stringAssembly(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool, bool, int& best) {
    return expandPlainPruned(state, stack, best, [&](auto& pairs, auto& covered, auto& pieces) {
        stringEnum(state, pairs, covered, pieces);
    });
}

int bnbStringLoop2(bool flag, std::stack<stringAssemblyState>& stack) {
    plainMemoRules rules;
    // With these two rules this loop differs from bnbStringLoop, which runs the default rules.
    rules.greedyBound = true;
    rules.improvesOnlyWhenBetter = true;
    return plainMemoStringLoop(stack, rules,
                               [flag](stringAssemblyState& s, std::stack<stringAssemblyState>& st, bool first,
                                      int& best) { stringAssembly2(s, st, flag, first, best); });
}

bool stringAssembly2(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool, bool first, int& best) {
    return expandPlainPruned(state, stack, best, [&](auto& pairs, auto& covered, auto& pieces) {
        // Only the first expansion fills its tables through initialStringEnum; each later state
        // uses stringEnum.
        if (first)
            initialStringEnum(state, pairs, covered, pieces);
        else
            stringEnum(state, pairs, covered, pieces);
    });
}

bool stringAssemblyTopo(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool, bool first) {
    // No bound before pushing: a loop would prune at the top.
    return expandByPairs(state, stack, nullptr, INT_MAX, false, [&](auto& pairs, auto& covered, auto& pieces) {
        stringEnumTopo(state, pairs, covered, pieces, first);
        return INT_MAX;
    });
}

bool stringAssemblyPrintTopo2(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool, bool first,
                              int& best) {
    // Unlike stringAssemblyTopo, this passes best and true, so expandByPairs works against the
    // current best.
    return expandByPairs(state, stack, &best, INT_MAX, true, [&](auto& pairs, auto& covered, auto& pieces) {
        // On the first expansion, initialStringEnumForItsTables fills its tables before the
        // topological enumeration runs.
        if (first) initialStringEnumForItsTables(state);
        stringEnumTopo(state, pairs, covered, pieces, first);
        return INT_MAX;
    });
}

bool stringEnumClear(stringAssemblyState& state, std::vector<stringPairMatching>&, std::vector<fixedIntervalMap>& covered,
                     std::vector<std::vector<interval>>& pieces, std::vector<interval>& cleared) {
    bool clearedAny = false;
    std::vector<stringCandidate> candidates;
    std::unordered_map<int, stringSet> allRounds;
    // The pairs list is not filled; clearFreeCandidates works from covered and pieces, with
    // scratch that ends with this call.
    return clearFreeCandidates(state, covered, pieces, cleared, clearedAny, candidates, allRounds);
}

bool stringAssemblyClear(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool, bool) {
    std::vector<stringPairMatching> pairs;
    std::vector<fixedIntervalMap> covered;
    std::vector<std::vector<interval>> pieces;
    std::vector<interval> cleared;
    // Its return value is not read; whether anything was cleared is decided from cleared alone.
    stringEnumClear(state, pairs, covered, pieces, cleared);
    // A state that clears nothing would come back to the top unchanged for
    // ever; it has no successor.
    if (cleared.empty()) return false;
    stringAssemblyState next;
    // The clearing saves on top of what the state had saved already.
    next.savedBonds = state.savedBonds + intervalClearer(pieces, cleared, next.intervals);
    // A single successor is pushed; its intervals are the ones intervalClearer wrote into next.
    pushClearedState(next, stack);
    return true;
}

void stringAssemblyState::print() {
    std::cout << "printing assembly state: " << ix << "\n";
    std::cout << "intervals:\n";
    for (const interval& span : intervals) {
        // Each interval prints its bounds and its text, and its id too when pairHash holds it.
        std::cout << span.first << " " << span.second << " " << intervalText(span) << " ";
        auto id = pairHash.find(span);
        if (id != pairHash.end()) std::cout << id->second;
        std::cout << "\n";
    }
    // With totalBonds 10 and savedBonds 3 this prints 6.
    std::cout << "AI: " << totalBonds - 1 - savedBonds << "\n";
    // Bonds that duplicates could still save come off the index; with maxDupBonds 2 the example
    // above gives 4.
    std::cout << "lowbound: " << totalBonds - 1 - savedBonds - maxDupBonds() << "\n";
}
