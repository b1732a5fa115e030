// The topological string approximation with interval clearing. It branches
// only on candidates, repeated substrings that cannot grow by one character
// and still repeat, limited by the numbering of the first expansion, and
// takes at once, without branching, every pair of equal candidates that no
// other candidate overlaps.
#include "suite/strings/string_stack_search.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <unordered_map>

#include "calculator/shared/occurrence_pairs.h"
#include "calculator/shared/run/progress_line.h"
#include "suite/core/search_state.h"
#include "suite/strings/recursive_string_search.h"
#include "suite/strings/string_bounds.h"
#include "suite/strings/string_globals.h"
#include "suite/strings/string_pathway_writer.h"
#include "suite/strings/string_state.h"
#include "suite/strings/substring_ids.h"

namespace {

// The plain memo with signed values: waiting (>= 0) or popped (< 0).
struct plainMemoLoop : stackLoopDefaults<stringAssemblyState> {
    plainMemoRules rules;
    const stringExpansion* expansion = nullptr;
    std::vector<int> key;
    // Caches the state's memo key in `key`, so that `done` negates the entry of the same state;
    // the memo value replaces savedBonds, so a raise made by admitToStringStack while the state
    // waited takes effect here.
    void readSavings(stringAssemblyState& s) {
        key = s.hashf2();
        s.savedBonds = lightAssemblyMap[key];
    }
    // With greedyBound the bound is the greedy cover with pieces no longer than interval 0;
    // otherwise it is the state's own maxDupBonds.
    bool admits(stringAssemblyState& s, int best, bool) {
        return mayBeatBest(s, rules.greedyBound ? newStringBnb3(s) : s.maxDupBonds(), best);
    }
    // Without improvesOnlyWhenBetter, best only moves down, and neither minAssemblyPath nor the
    // progress line is touched.
    void improve(stringAssemblyState& s, int& best, bool) {
        if (rules.improvesOnlyWhenBetter) {
            recordStringImprovement(s, best, true);
            return;
        }
        // At every expansion, whether or not best changed.
        best = std::min(best, totalBonds - 1 - s.savedBonds);
        minAIfound = best;
    }
    void expand(stringAssemblyState& s, std::stack<stringAssemblyState>& stack, bool first, int& best) {
        (*expansion)(s, stack, first, best);
    }
    // The memo sign marks the state as popped. A later admission reads the magnitude as the
    // savings it was expanded with.
    void done(stringAssemblyState&) {
        int& value = lightAssemblyMap[key];
        value = -value;
    }
};

// A lookup that enters nothing, unlike the pairHash reads in ppCompare; -1 stands for an interval
// with no id.
int idOfInterval(const interval& span) {
    auto found = pairHash.find(span);
    return found == pairHash.end() ? -1 : found->second;
}

}  // namespace

// The index is totalBonds - 1 - savedBonds: with totalBonds 10 and savedBonds 4 it is 5, which
// replaces a best of 7 but leaves a best of 5 unchanged. Only a strictly smaller index is
// recorded.
void recordStringImprovement(stringAssemblyState& state, int& best, bool printLine) {
    const int index = totalBonds - 1 - state.savedBonds;
    if (index >= best) return;
    best = index;
    minAIfound = index;
    minAssemblyPath = state.path;
    if (printLine && !suppressUpdate) printProgressLine(std::clock() - startTime, index);
}

int plainMemoStringLoop(std::stack<stringAssemblyState>& stack, plainMemoRules rules, const stringExpansion& expansion) {
    plainMemoLoop policy;
    policy.rules = rules;
    policy.expansion = &expansion;
    unsigned long long pops = 0;
    return stringStackLoop(stack, policy, INT_MAX, pops);
}

// When startLine refuses the line, its fallback value is returned and nothing is written to `out`;
// otherwise the best index and "\n" are.
int plainMemoStringLine(std::ostream& out, const std::function<int(std::stack<stringAssemblyState>&)>& loop) {
    clearLineTables(nullptr);
    stringAssemblyState root;
    int fallback = 0;
    if (!startLine(root, fallback, out)) return fallback;
    // The root enters the memo as waiting with no savings, so a child that reaches the root's key
    // is judged against 0.
    lightAssemblyMap[root.hashf2()] = 0;
    std::stack<stringAssemblyState> stack;
    stack.push(root);
    const int best = loop(stack);
    out << best << "\n";
    return best;
}

int bnbStringTopo(std::ostream& out) {
    return plainMemoStringLine(out, [](std::stack<stringAssemblyState>& stack) {
        return bnbStringLoopTopoClear(false, stack);
    });
}

int bnbStringLoopTopoClear(bool flag, std::stack<stringAssemblyState>& stack) {
    return plainMemoStringLoop(stack, plainMemoRules{},
                               [flag](stringAssemblyState& s, std::stack<stringAssemblyState>& st, bool first, int&) {
                                   stringAssemblyTopoClear(s, st, flag, first);
                               });
}

// The topological expansion: either one state with every free equal pair cleared is pushed, or one
// child per candidate pair is pushed. False when neither happens, so the state is a leaf.
bool stringAssemblyTopoClear(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool, bool first) {
    // Only savedBonds and ix are carried over. The cleared state's intervals are rebuilt by
    // intervalClearer.
    stringAssemblyState work;
    work.savedBonds = state.savedBonds;
    work.ix = state.ix;
    std::vector<stringPairMatching> pairs;
    std::vector<fixedIntervalMap> covered;
    std::vector<std::vector<interval>> pieces;
    std::vector<interval> cleared;
    bool clearedAny = false;
    // The first interval's number in initialHash limits which candidates may branch; an unnumbered
    // first interval gives -1, which means no limit.
    auto number = state.intervals.empty() ? initialHash.end() : initialHash.find(state.intervals[0]);
    const int maxNumber = number == initialHash.end() ? -1 : number->second;
    stringEnumTopoClear(state, pairs, covered, pieces, cleared, first, clearedAny, maxNumber);
    if (clearedAny) {
        work.savedBonds += intervalClearer(pieces, cleared, work.intervals);
        // Once more on the cleared state: it returns before branching, and
        // registers the ids of the cleared state's intervals.
        stringEnumTopoClear(work, pairs, covered, pieces, cleared, first, clearedAny, maxNumber);
        pushClearedState(work, stack);
        return true;
    }
    if (pairs.empty()) return false;
    // No bound here: the loop prunes when a child comes to the top.
    pushStringChildren(work, pairs, pieces, stack, INT_MAX, nullptr, false);
    return true;
}

// Admission through the signed memo. An absent key is pushed. A popped key (value -3) is pushed
// again only for more savings (5), and the memo becomes 5. A waiting key (3) is only raised to 5
// and not pushed. Equal savings never push.
bool admitToStringStack(stringAssemblyState& child, int savings) {
    const std::vector<int> key = child.hashf2();
    auto known = lightAssemblyMap.find(key);
    if (known == lightAssemblyMap.end() || (known->second < 0 && -known->second < savings)) {
        child.savedBonds = savings;
        child.ix = assemblyIx = nextCount(assemblyIx);
        lightAssemblyMap[key] = savings;
        return true;
    }
    // The waiting copy reads it when it comes to the top.
    if (known->second >= 0 && known->second < savings) known->second = savings;
    return false;
}

std::vector<int> recordKey(stringAssemblyState& state) { return printPathway ? state.hashf2Print() : state.hashf2(); }

// Admission through pathAssemblyMap, keyed by the print key while pathways are recorded. The
// child's savedBonds is set even when it is refused.
bool admitRecordToStringStack(stringAssemblyState& parent, stringAssemblyState& child, int savings,
                              stringPairMatching& pair) {
    // The record is freed on return unless the map takes ownership through release.
    auto record = std::make_unique<assemblyPath>();
    record->key = recordKey(child);
    record->parent = parent.path;
    auto known = pathAssemblyMap.find(apWrapper{record.get()});
    child.savedBonds = savings;
    if (known == pathAssemblyMap.end()) {
        child.ix = assemblyIx = nextCount(assemblyIx);
        child.path = record.get();
        insertApWrapperString(record.get(), savings, pair);
        pathAssemblyMap.insert(apWrapper{record.release()});
        return true;
    }
    assemblyPath* stored = known->path;
    // A stored record with at least these savings, waiting or popped, refuses the child; otherwise
    // the record is reused and its savings, occurrence indices and parent are overwritten.
    if (std::abs(stored->savings) >= savings) return false;
    // Waiting or popped, the state is pushed again; copies on the stack share the record.
    child.ix = assemblyIx = nextCount(assemblyIx);
    child.path = stored;
    insertApWrapperString(stored, savings, pair);
    stored->parent = parent.path;
    return true;
}

void pushStringChildren(stringAssemblyState& parent, std::vector<stringPairMatching>& pairs,
                        std::vector<std::vector<interval>>& pieces, std::stack<stringAssemblyState>& stack, int cap,
                        const int* pruneBelow, bool records) {
    for (stringPairMatching& pair : pairs) {
        stringAssemblyState child;
        if (!stringFragment(parent, pair, child, false, pieces)) continue;
        // A pair of copies of length L saves L - 1 units: two copies of length 4 add 3. Pairs for
        // which stringFragment gives no child are skipped.
        const int savings = parent.savedBonds + pair.size - 1;
        child.savedBonds = savings;
        child.cap = cap;
        if (pruneBelow && !mayBeatBest(child, child.maxDupBonds(), *pruneBelow)) continue;
        const bool push = records ? admitRecordToStringStack(parent, child, savings, pair) : admitToStringStack(child, savings);
        if (push) stack.push(child);
    }
}

// Rounds of growing repeats. Round r files occurrences of length r + 1 into sets by canonical id,
// keeps each set with a duplicate in allRounds and grows its marked occurrences for the next
// round. It stops at the first round with no duplicate.
bool topologicalRounds(stringAssemblyState& state, std::vector<fixedIntervalMap>& covered,
                       std::vector<std::vector<interval>>& pieces, intervalLevel& level,
                       std::unordered_map<int, stringSet>& allRounds) {
    const size_t hosts = state.intervals.size();
    covered.resize(hosts);
    std::vector<stringMatching> current = lengthTwoOccurrences(state.intervals);
    bool result = false;
    for (int round = 1;; ++round) {
        pollInterrupt();
        std::unordered_map<int, stringSet> sets;
        for (const stringMatching& o : current) {
            interval span{o.start, o.length};
            fileOccurrence(sets, canonise(span), o, static_cast<unsigned long>(round + 1), hosts);
        }
        std::vector<stringMatching> next;
        bool accepted = false;
        for (auto& [id, set] : sets) {
            if (!set.hasDuplicate()) continue;
            accepted = true;
            // Only round 1 records the union of paired occurrences per host in `covered`, from
            // which `pieces` are taken. Later rounds mark one partner each and mark the
            // occurrence's one-shorter prefix and suffix as -1.
            const bool marked = round == 1 ? set.topo(next, level, covered, state.intervals, id)
                                           : set.topo(next, level, state.intervals, id);
            result = result || marked;
            allRounds[id] = set;
        }
        if (!accepted) break;
        current.swap(next);
    }
    piecesOfCoverage(covered, pieces);
    return result;
}

// A candidate is a level entry not marked -1: an occurrence not contained as a prefix or suffix in
// a longer repeat. Its value is (set id, occurrence index).
std::vector<stringCandidate> candidatesOf(const intervalLevel& level) {
    std::vector<stringCandidate> candidates;
    for (const auto& [span, value] : level)
        if (value.first != -1) candidates.emplace_back(span, value);
    return candidates;
}

// Ordered by length, then pairHash id, then initialHash number. Copies are sorted because
// ppCompare takes non-const references. On the first expansion each unnumbered candidate gets the
// next number in that order: 0, 1, 2 and so on.
void sortAndNumberCandidates(std::vector<stringCandidate>& candidates, bool first) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const stringCandidate& x, const stringCandidate& y) {
        stringCandidate a = x, b = y;
        return ppCompare(a, b);
    });
    if (!first) return;
    for (const stringCandidate& c : candidates)
        if (!initialHash.count(c.first)) {
            const int number = static_cast<int>(initialHash.size());
            initialHash.emplace(c.first, number);
        }
}

// Each candidate within the limit is paired with the other occurrences of its set. The set's
// `examined` keeps a pair from being listed twice when both of its occurrences are candidates.
void pairCandidates(const std::vector<stringCandidate>& candidates, int limit,
                    std::unordered_map<int, stringSet>& allRounds, std::vector<stringPairMatching>& pairs,
                    std::vector<interval>& intervals) {
    for (const stringCandidate& c : candidates) {
        auto number = initialHash.find(c.first);
        if ((number == initialHash.end() ? -1 : number->second) > limit) continue;
        auto set = allRounds.find(c.second.first);
        if (set != allRounds.end()) set->second.matchList(c.second.second, pairs, intervals);
    }
}

bool clearFreeCandidates(stringAssemblyState& state, std::vector<fixedIntervalMap>& covered,
                         std::vector<std::vector<interval>>& pieces, std::vector<interval>& cleared, bool& clearedAny,
                         std::vector<stringCandidate>& candidates, std::unordered_map<int, stringSet>& allRounds) {
    intervalLevel level;
    const bool result = topologicalRounds(state, covered, pieces, level, allRounds);
    candidates = candidatesOf(level);
    if (candidates.empty()) return result;

    std::stable_sort(candidates.begin(), candidates.end(), [](const stringCandidate& x, const stringCandidate& y) {
        stringCandidate a = x, b = y;
        return ppCompare2(a, b);
    });
    std::vector<bool> free(candidates.size(), true);
    // Because candidates are sorted by start, any later candidate that starts before i ends
    // overlaps it. With (0,3), (2,3) and (6,3), the first two lose freedom and (6,3) stays free.
    for (size_t i = 0; i + 1 < candidates.size(); ++i)
        for (size_t j = i + 1; j < candidates.size() &&
                               candidates[j].first.first < candidates[i].first.first + candidates[i].first.second;
             ++j)
            free[i] = free[j] = false;
    // A free candidate overlaps no other: a pair of equal free candidates is
    // a duplicate no alternative competes for, taken at once.
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!free[i]) continue;
        // Each free candidate joins at most one pair, with the first later free candidate of the
        // same id; `cleared` holds the pair in order, the kept copy first.
        for (size_t j = i + 1; j < candidates.size(); ++j) {
            if (!free[j] || idOfInterval(candidates[j].first) != idOfInterval(candidates[i].first)) continue;
            cleared.push_back(candidates[i].first);
            cleared.push_back(candidates[j].first);
            free[i] = free[j] = false;
            clearedAny = true;
            break;
        }
    }
    return result;
}

bool stringEnumTopoClear(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                         std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces,
                         std::vector<interval>& cleared, bool first, bool& clearedAny, int maxNumber) {
    if (maxNumber < 0) maxNumber = INT_MAX;
    std::vector<stringCandidate> candidates;
    std::unordered_map<int, stringSet> allRounds;
    const bool result = clearFreeCandidates(state, covered, pieces, cleared, clearedAny, candidates, allRounds);
    // After clearing, the state is not branched, so candidates are neither numbered nor paired.
    if (candidates.empty() || clearedAny) return result;
    sortAndNumberCandidates(candidates, first);
    pairCandidates(candidates, maxNumber, allRounds, pairs, state.intervals);
    return result;
}

// Pushed without an admission check; its memo entry is overwritten as waiting with its savings.
void pushClearedState(stringAssemblyState& next, std::stack<stringAssemblyState>& stack) {
    next.ix = assemblyIx = nextCount(assemblyIx);
    lightAssemblyMap[next.hashf2()] = next.savedBonds;
    stack.push(next);
}

// Each cleared pair of length-L copies saves L - 1. With pieces (0,10) and cleared (0,3), (5,3),
// the points sort to 0,0,3,5,8,10; out gets (0,3), then (3,2) and (8,2), and 2 is returned. Runs
// of length 1 are dropped.
int intervalClearer(std::vector<std::vector<interval>>& pieces, std::vector<interval>& cleared,
                    std::vector<interval>& out) {
    std::vector<int> points;
    for (const std::vector<interval>& list : pieces)
        for (const interval& span : list) points.insert(points.end(), {span.first, span.first + span.second});
    int savedTwice = 0;
    for (const interval& span : cleared) {
        points.insert(points.end(), {span.first, span.first + span.second});
        savedTwice += span.second - 1;
    }
    const int saved = savedTwice / 2;
    if (points.empty()) return saved;
    std::sort(points.begin(), points.end());
    // The kept copy of each pair becomes an interval of the new state, while the removed copy is
    // only cut away.
    for (size_t k = 0; k < cleared.size(); k += 2) out.push_back(cleared[k]);
    // The positions covered an odd number of times, cut at every start and
    // end: the runs without both copies of every cleared pair.
    for (size_t k = 0; k + 1 < points.size(); k += 2) {
        const int gap = points[k + 1] - points[k];
        if (gap > 1) out.emplace_back(points[k], gap);
    }
    return saved;
}
