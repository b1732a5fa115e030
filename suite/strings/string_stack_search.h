// The stack loop every stack-based string search shares, and string
// algorithm 1 without pathway: the topological approximation with interval
// clearing. The loop keeps the states to look at on an explicit stack, reads
// a state's savings from the memo when it reaches the top, and marks it done
// by negating its memo value once popped.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <iostream>
#include <unordered_map>
#include <ostream>
#include <stack>
#include <utility>
#include <vector>

#include "suite/core/globals.h"
#include "suite/core/interrupt.h"
#include "suite/core/recursive_search.h"
#include "suite/core/stack_loop.h"
#include "suite/strings/string_types.h"

// The string searches run the suite's one stack loop.
template <typename Policy>
int stringStackLoop(std::stack<stringAssemblyState>& stack, Policy& policy, int best, unsigned long long& pops) {
    return stackLoop(stack, policy, best, pops);
}

// A state's index minus `bound` lies below best.
inline bool mayBeatBest(const stringAssemblyState& state, int bound, int best) {
    return static_cast<long long>(totalBonds) - 1 - state.savedBonds - bound < best;
}

// The memo rule of the plain stack searches for a child reached with
// `savings`: true when it is to be pushed (a new state, or one popped
// before with less); a waiting state only has its value raised.
bool admitToStringStack(stringAssemblyState& child, int savings);
// The same on the pathway records: a new record, or a known one whose
// |savings| is smaller (waiting or popped) rewritten in place; `parent`'s
// record becomes its parent.
bool admitRecordToStringStack(stringAssemblyState& parent, stringAssemblyState& child, int savings,
                              stringPairMatching& pair);
// The memo key of a record: the pathway ids in pathway mode, the plain ones
// otherwise (the searches that keep records without a pathway file).
std::vector<int> recordKey(stringAssemblyState& state);

// Records `state` as the best so far when its index is below `best`: best,
// minAIfound, minAssemblyPath and, with `printLine` (unless suppressUpdate),
// the "time: " line.
void recordStringImprovement(stringAssemblyState& state, int& best, bool printLine);

// An expansion as the plain-memo loop calls it: (state, stack, first, best).
using stringExpansion = std::function<void(stringAssemblyState&, std::stack<stringAssemblyState>&, bool, int&)>;
// What differs between the stack loops on the plain memo (lightAssemblyMap
// keyed by hashf2, negated once popped).
struct plainMemoRules {
    bool greedyBound = false;        // newStringBnb3 at the top (else the state bound)
    bool improvesOnlyWhenBetter = false;  // recordStringImprovement with its line (else best = min at every expansion)
};
// The loop on the plain memo; starts at best = INT_MAX.
int plainMemoStringLoop(std::stack<stringAssemblyState>& stack, plainMemoRules rules, const stringExpansion& expansion);

// A per-line driver on the plain memo: tables emptied, the root (or the
// length - 1 result of a line without interval), the root stored with 0,
// `loop` from it and the result line.
int plainMemoStringLine(std::ostream& out, const std::function<int(std::stack<stringAssemblyState>&)>& loop);

// Pushes the children of `pairs`: each made from `parent` by stringFragment,
// with savings parent's + size - 1 and cap `cap`; pruned first against
// `*pruneBelow` with the state bound unless it is null; admitted by the
// record rule (`records`) or the plain rule.
void pushStringChildren(stringAssemblyState& parent, std::vector<stringPairMatching>& pairs,
                        std::vector<std::vector<interval>>& pieces, std::stack<stringAssemblyState>& stack, int cap,
                        const int* pruneBelow, bool records);

// An expansion over one enumeration: `enumerate(pairs, covered, pieces)`
// returns the cap value; without pairs nothing is pushed and the result is
// false, else the children go on with `cap` (the enumeration's value when
// `cap` is negative) by pushStringChildren.
template <typename Enumerate>
bool expandByPairs(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, const int* pruneBelow, int cap,
                   bool records, Enumerate enumerate) {
    std::vector<stringPairMatching> pairs;
    std::vector<fixedIntervalMap> covered;
    std::vector<std::vector<interval>> pieces;
    const int capValue = enumerate(pairs, covered, pieces);
    if (pairs.empty()) return false;
    pushStringChildren(state, pairs, pieces, stack, cap < 0 ? capValue : cap, pruneBelow, records);
    return true;
}

// The same with the state bound against `best`, the plain memo and the cap
// INT_MAX; what `enumerate(pairs, covered, pieces)` returns is not read.
template <typename Enumerate>
bool expandPlainPruned(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, int& best,
                       Enumerate enumerate) {
    return expandByPairs(state, stack, &best, INT_MAX, false, [&](auto& pairs, auto& covered, auto& pieces) {
        enumerate(pairs, covered, pieces);
        return INT_MAX;
    });
}

// The topological rounds both topological enumerations share: the sets of
// each round filed by id, the accepted ones marked with stringSet::topo into
// `level` (recording covered in the first round) and kept in `allRounds`;
// then the pieces of the coverage. True when some occurrence was marked.
bool topologicalRounds(stringAssemblyState& state, std::vector<fixedIntervalMap>& covered,
                       std::vector<std::vector<interval>>& pieces, intervalLevel& level,
                       std::unordered_map<int, stringSet>& allRounds);

// A topological candidate: (interval, (id, occurrence index)).
using stringCandidate = std::pair<interval, std::pair<int, int>>;
// The entries of `level` not marked as a prefix or suffix of a longer repeat.
std::vector<stringCandidate> candidatesOf(const intervalLevel& level);
// Sorted with ppCompare; on the first expansion the root's candidates are
// numbered in initialHash in that order.
void sortAndNumberCandidates(std::vector<stringCandidate>& candidates, bool first);
// The pairs of every candidate whose initialHash number (-1 when none) does
// not exceed `limit`, from the sets of all rounds.
void pairCandidates(const std::vector<stringCandidate>& candidates, int limit,
                    std::unordered_map<int, stringSet>& allRounds, std::vector<stringPairMatching>& pairs,
                    std::vector<interval>& intervals);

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
// The clearing steps of the topological enumeration, without a limit: the
// rounds, the candidates in order of start, and every pair of equal
// candidates that no other candidate overlaps appended to `cleared`
// (`clearedAny` set). `candidates` and `allRounds` are left for the pairing.
// Returns whether the rounds marked an occurrence.
bool clearFreeCandidates(stringAssemblyState& state, std::vector<fixedIntervalMap>& covered,
                         std::vector<std::vector<interval>>& pieces, std::vector<interval>& cleared, bool& clearedAny,
                         std::vector<stringCandidate>& candidates, std::unordered_map<int, stringSet>& allRounds);
// A state made by clearing enters the memo with its savings and is pushed.
void pushClearedState(stringAssemblyState& next, std::stack<stringAssemblyState>& stack);
// Appends the intervals of the cleared state to `out`; returns the bonds the
// clearing saves.
int intervalClearer(std::vector<std::vector<interval>>& pieces, std::vector<interval>& cleared,
                    std::vector<interval>& out);
