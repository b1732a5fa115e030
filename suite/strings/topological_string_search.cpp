// The record-keeping topological string searches and the plain enumerations.
#include "suite/strings/topological_string_search.h"

#include <climits>
#include <ctime>
#include <iostream>

#include "calculator/shared/occurrence_pairs.h"
#include "suite/core/globals.h"
#include "suite/core/search_state.h"
#include "suite/strings/recursive_string_search.h"
#include "suite/strings/string_bounds.h"
#include "suite/strings/string_globals.h"
#include "suite/strings/string_pathway_writer.h"
#include "suite/strings/string_stack_search.h"
#include "suite/strings/string_state.h"
#include "suite/strings/substring_ids.h"

namespace {

// The memo in the pathway records: savings read from a state's record,
// negated once it is popped.
struct recordMemoLoop : stackLoopDefaults<stringAssemblyState> {
    // Handed to the expansion as its third argument; the three expansions here leave that
    // parameter unnamed.
    bool flag = false;
    bool topo = true;
    bool greedyBound = false;     // algorithm 2: the greedy bounds; algorithm 1: the state bound
    bool printImprovements = false;
    bool (*expansion)(stringAssemblyState&, std::stack<stringAssemblyState>&, bool, bool, int&) = nullptr;

    // A state without a pathway record starts from zero saved bonds.
    void readSavings(stringAssemblyState& s) { s.savedBonds = s.path ? s.path->savings : 0; }
    bool admits(stringAssemblyState& s, int best, bool) {
        // Without greedyBound the state's own maxDupBonds is the bound; with it, topo chooses the
        // topological greedy bound over newStringBnb3.
        const int bound = !greedyBound ? s.maxDupBonds() : topo ? newStringBnbTopo(s) : newStringBnb3(s);
        return mayBeatBest(s, bound, best);
    }
    void improve(stringAssemblyState& s, int& best, bool) { recordStringImprovement(s, best, printImprovements); }
    void expand(stringAssemblyState& s, std::stack<stringAssemblyState>& stack, bool first, int& best) {
        expansion(s, stack, flag, first, best);
    }
    void done(stringAssemblyState& s) {
        // Only states that carry a record are marked.
        if (s.path) s.path->savings = -s.path->savings;
    }
};

// The drivers of both record-keeping searches; `loop` runs the search.
template <typename Loop>
int recordSearchLine(std::ostream& out, std::string& path, bool writePathway, Loop loop) {
    clearLineTables(&path);
    stringAssemblyState root;
    int fallback = 0;
    // When startLine declines the line, its fallback value is returned and nothing is printed or
    // recovered.
    if (!startLine(root, fallback, out)) return fallback;
    fileRootRecord(root, recordKey(root));
    std::stack<stringAssemblyState> stack;
    stack.push(root);
    const int best = loop(stack);
    // The best is printed before any pathway is recovered; algorithm 2 recovers only when
    // writePathway is set, algorithm 1 with pathway always.
    out << best << "\n";
    if (writePathway) recoverStringPathway(path);
    return best;
}

template <typename Enumerate>
bool expandWithRecords(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, int best, int cap,
                       Enumerate enumerate) {
    // best arrives by value, so expandByPairs reads and may change only this local copy; the
    // caller's best is untouched.
    return expandByPairs(state, stack, &best, cap, true, enumerate);
}

int runRecordLoop(std::stack<stringAssemblyState>& stack, recordMemoLoop& policy) {
    unsigned long long pops = 0;
    return stringStackLoop(stack, policy, INT_MAX, pops);
}

}  // namespace

int bnbStringPrint(std::ostream& out, std::string& path, bool topo) {
    return recordSearchLine(out, path, true, [topo](std::stack<stringAssemblyState>& stack) {
        return bnbStringLoopPrint(false, stack, topo);
    });
}

int bnbStringPrint2(std::ostream& out, std::string& path, bool topo, bool writePathway) {
    return recordSearchLine(out, path, writePathway, [topo](std::stack<stringAssemblyState>& stack) {
        return bnbStringLoopPrint2(false, stack, topo);
    });
}

int bnbStringLoopPrint(bool flag, std::stack<stringAssemblyState>& stack, bool topo) {
    recordMemoLoop policy;
    policy.flag = flag;
    policy.topo = topo;
    // topo also picks the expansion: the topological one pairs ranked candidates, the plain one
    // the pairs of stringEnum.
    policy.expansion = topo ? stringAssemblyPrintTopo : stringAssemblyPrint;
    return runRecordLoop(stack, policy);
}

int bnbStringLoopPrint2(bool flag, std::stack<stringAssemblyState>& stack, bool topo) {
    recordMemoLoop policy;
    policy.flag = flag;
    policy.topo = topo;
    // Algorithm 2 differs only in the greedy bound, the printed improvements and, outside topo, an
    // expansion whose first step runs initialStringEnum.
    policy.greedyBound = true;
    policy.printImprovements = true;
    policy.expansion = topo ? stringAssemblyPrintTopo : stringAssemblyPrint2;
    return runRecordLoop(stack, policy);
}

bool stringAssemblyPrintTopo(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool, bool first,
                             int& best) {
    // The enumeration's return reaches expandByPairs: here the longest candidate length, with a
    // cap of -1, while the plain expansions return INT_MAX.
    return expandWithRecords(state, stack, best, -1, [&](auto& pairs, auto& covered, auto& pieces) {
        return stringEnumTopo(state, pairs, covered, pieces, first);
    });
}

bool stringAssemblyPrint(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool, bool, int& best) {
    return expandWithRecords(state, stack, best, INT_MAX, [&](auto& pairs, auto& covered, auto& pieces) {
        stringEnum(state, pairs, covered, pieces);
        return INT_MAX;
    });
}

bool stringAssemblyPrint2(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool, bool first,
                          int& best) {
    return expandWithRecords(state, stack, best, INT_MAX, [&](auto& pairs, auto& covered, auto& pieces) {
        // The first expansion runs the rolling, uncapped root enumeration, which fills
        // rollingHashTable; later ones run the capped stringEnum.
        if (first)
            initialStringEnum(state, pairs, covered, pieces);
        else
            stringEnum(state, pairs, covered, pieces);
        return INT_MAX;
    });
}

int stringEnumTopo(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                   std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces, bool first) {
    int limit = INT_MAX;
    // On the first step, for a state without intervals, or when interval 0 has no number in
    // initialHash, the limit stays INT_MAX and every candidate may be paired.
    if (!first && !state.intervals.empty()) {
        auto number = initialHash.find(state.intervals[0]);
        if (number != initialHash.end()) limit = number->second;
    }
    intervalLevel level;
    std::unordered_map<int, stringSet> allRounds;
    topologicalRounds(state, covered, pieces, level, allRounds);
    std::vector<stringCandidate> candidates = candidatesOf(level);
    sortAndNumberCandidates(candidates, first);
    // The floor of 2 is returned when there is no candidate; candidates of lengths 3 and 5 give 5.
    int capValue = 2;
    // A candidate beyond the limit still raises the cap, though it is not paired.
    for (const stringCandidate& c : candidates) capValue = std::max(capValue, c.first.second);
    pairCandidates(candidates, limit, allRounds, pairs, state.intervals);
    return capValue;
}

bool plainStringEnum(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                     std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces,
                     plainEnumRules rules) {
    int maxId = INT_MAX;
    // maxId stays INT_MAX under noCap, for a state without intervals, or when interval 0 has no id
    // yet in the chosen table.
    if (!rules.noCap && !state.intervals.empty()) {
        if (rules.capFromPrintTable) {
            auto found = pairHashPrint.find(state.intervals[0]);
            if (found != pairHashPrint.end()) maxId = found->second.first;
        } else {
            auto found = pairHash.find(state.intervals[0]);
            if (found != pairHash.end()) maxId = found->second;
        }
    }
    const size_t hosts = state.intervals.size();
    covered.resize(hosts);
    if (rules.rolling) {
        rollingHashTable.clear();
        // Every single-unit interval of every host is canonised, so each unit gets an id and its
        // start a place in the rebuilt lists; intervals {(0,3)} give units (0,1), (1,1) and (2,1).
        for (const auto& [start, length] : state.intervals)
            for (int k = 0; k < length; ++k) {
                interval unit{start + k, 1};
                canoniseRollingHash(unit);
            }
    }
    std::vector<stringMatching> current = lengthTwoOccurrences(state.intervals);
    bool result = false, stop = false;
    for (int level = 1;; ++level) {
        pollInterrupt();
        std::unordered_map<int, stringSet> sets;
        for (const stringMatching& o : current) {
            interval span{o.start, o.length};
            const int id = rules.rolling ? canoniseRollingHash(span) : canonise(span);
            // An occurrence over the cap is skipped, but the rest of the level is still filed;
            // with lastLevel 2, every occurrence of level 3 sets stop, no set is filled and the
            // loop ends.
            if (id > maxId || (rules.lastLevel > 0 && level > rules.lastLevel)) {
                stop = true;
                continue;
            }
            // level + 1 is 2 on level 1, where the occurrences are the length-two ones.
            fileOccurrence(sets, id, o, static_cast<unsigned long>(level + 1), hosts);
        }
        std::vector<stringMatching> next;
        bool accepted = false;
        for (auto& [id, set] : sets) {
            // Only sets with a duplicate are accepted and grown.
            if (!set.hasDuplicate()) continue;
            accepted = true;
            // This branch leaves result as it was, whatever matchList returns.
            if (stop) {
                // The round that met a larger id still gives its pairs.
                set.matchList(next, pairs, covered, state.intervals);
            } else if (level == 1 && rules.truncateLength2) {
                // The call stands before ||, so it runs even when result is already true.
                result = set.matchListRec(next, covered, state.intervals) || result;
            } else if (level == 1) {
                result = set.matchList(next, pairs, covered, state.intervals) || result;
            } else {
                // After level 1, covered is handed over only in a stopping round.
                result = set.matchList(next, pairs, state.intervals) || result;
            }
        }
        // Without an accepted set there is nothing to grow, so the loop ends there too.
        if (stop || !accepted) break;
        current.swap(next);
    }
    piecesOfCoverage(covered, pieces);
    // Sorting waits until every level has appended its starts.
    if (rules.rolling) sortRollingHash();
    return result;
}

bool stringEnum(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces) {
    // Default rules: the cap comes from pairHash, no rolling lists are kept, and every length
    // gives pairs.
    return plainStringEnum(state, pairs, covered, pieces, plainEnumRules{});
}

bool initialStringEnum(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                       std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces) {
    plainEnumRules rules;
    rules.noCap = true;
    rules.rolling = true;
    return plainStringEnum(state, pairs, covered, pieces, rules);
}

void initialStringEnumForItsTables(stringAssemblyState& state) {
    std::vector<stringPairMatching> pairs;
    std::vector<fixedIntervalMap> covered;
    std::vector<std::vector<interval>> pieces;
    initialStringEnum(state, pairs, covered, pieces);
}
