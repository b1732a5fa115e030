// The binary-string search; the plain and recording forms share their
// bodies and the stack loop of every string search.
#include "suite/strings/binary_string_search.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "calculator/shared/run/progress_line.h"
#include "suite/core/globals.h"
#include "suite/core/search_state.h"
#include "suite/strings/binary_tables.h"
#include "suite/strings/recursive_string_search.h"
#include "suite/strings/string_bounds.h"
#include "suite/strings/string_globals.h"
#include "suite/strings/string_pathway_writer.h"
#include "suite/strings/string_stack_search.h"
#include "suite/strings/string_state.h"
#include "suite/strings/topological_string_search.h"

namespace {

int ownIndex(const stringAssemblyState& s) { return totalBonds - 1 - s.savedBonds; }

// Makes `s`, completed by `completes` joins of block reuse, the held best
// pathway with minAssemblyPath its last copy, sets minAIfound to the index
// that pathway reaches (the estimate whenever the reuse is found whole) and
// returns it. The estimate that makes `s` the best counts the block reuse,
// which has no records, and the records of its chain may be rewritten while
// it stays the best: an interrupt writes this copy instead, so that the
// pathway it writes reaches the index it reports. The copy is built aside
// and then swapped in with the index: an allocation that fails on the way
// is answered from inside it, and the answer must find the index and the
// pathway that reaches it together, the earlier pair or the new one.
int holdBestPathway(const stringAssemblyState& s, int completes) {
    std::vector<const assemblyPath*> records;
    for (const assemblyPath* node = s.path; node && records.size() <= pathAssemblyMap.size(); node = node->parent)
        records.push_back(node);
    heldStringPathway fresh;
    fresh.chain.reserve(records.size());
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        fresh.chain.push_back(**it);
        fresh.chain.back().parent = fresh.chain.size() > 1 ? &fresh.chain[fresh.chain.size() - 2] : nullptr;
    }
    if (!records.empty()) fresh.completion = blockReuseSteps(s.intervals, completes);
    const int index = ownIndex(s) - static_cast<int>(fresh.completion.size());
    // Nothing below allocates; swapping vectors keeps the chain's storage,
    // and so its parent links.
    heldBinaryPathway.chain.swap(fresh.chain);
    heldBinaryPathway.completion.swap(fresh.completion);
    minAssemblyPath = heldBinaryPathway.chain.empty() ? nullptr : &heldBinaryPathway.chain.back();
    minAIfound = index;
    return index;
}

// Phase 1 of both forms: the estimate with the block reuse of the tables is
// recorded before the bound; the first pop is always expanded.
struct estimateLoop : stackLoopDefaults<stringAssemblyState> {
    bool flag = false;
    bool records = false;
    // The earlier form: the estimate only lowers best, the state bound
    // prunes at the top, and `expansion` expands.
    bool older = false;
    binaryExpansion expansion = nullptr;
    std::vector<int> key;
    bool haveBest = false;  // the recording form keeps the state that set the incumbent
    stringAssemblyState bestState;
    int bestOwn = INT_MAX;

    void readSavings(stringAssemblyState& s) {
        if (records) {
            s.savedBonds = s.path ? s.path->savings : 0;
            return;
        }
        key = s.hashf2();
        s.savedBonds = lightAssemblyMap[key];
    }
    // The index an interrupt reports: best, or in the recording form the
    // index the held pathway reaches.
    int reported = INT_MAX;

    void beforeBound(stringAssemblyState& s, int& best) {
        const int completes = calcAkn(s.intervals);
        const int estimate = ownIndex(s) - completes;
        if (estimate >= best) return;
        if (older) {
            best = estimate;
            return;
        }
        best = estimate;
        if (records) {
            reported = holdBestPathway(s, completes);
        } else {
            reported = estimate;
            minAssemblyPath = s.path;
            minAIfound = reported;
        }
        if (!suppressUpdate) printProgressLine(std::clock() - startTime, estimate);
        if (records) {
            bestState = s;
            haveBest = true;
            bestOwn = ownIndex(s);
        }
    }
    bool admits(stringAssemblyState& s, int best, bool first) {
        return first || mayBeatBest(s, older ? s.maxDupBonds() : newStringBnb3(s), best);
    }
    void improve(stringAssemblyState&, int& best, bool) { minAIfound = older ? best : reported; }
    void expand(stringAssemblyState& s, std::stack<stringAssemblyState>& stack, bool first, int& best) {
        if (older)
            expansion(s, stack, flag, first, best);
        else if (records)
            truncatedStringAssemblyPrint(s, stack, flag, first, best);
        else
            truncatedStringAssemblyPlus(s, stack, flag, first, best);
    }
    void done(stringAssemblyState& s) {
        if (records) {
            if (s.path) s.path->savings = -s.path->savings;
            return;
        }
        int& value = lightAssemblyMap[key];
        value = -value;
    }
};

// Phase 2 of the recording form: from the best state, duplicates of length
// 2 and 3 only, pruned against the best own index; it finds only the
// record the pathway file is written from. That becomes minAssemblyPath
// when the phase ends: until then the best reported is phase 1's, and so
// is the pathway an interrupt writes.
struct concreteAssemblyLoop : stackLoopDefaults<stringAssemblyState> {
    bool flag = false;
    int bestOwn = INT_MAX;
    assemblyPath* bestPath = nullptr;
    void readSavings(stringAssemblyState& s) { s.savedBonds = s.path ? s.path->savings : 0; }
    bool admits(stringAssemblyState& s, int, bool) { return mayBeatBest(s, newStringBnb3(s), bestOwn); }
    void improve(stringAssemblyState& s, int&, bool first) {
        const int own = ownIndex(s);
        if (own >= bestOwn && !first) return;
        bestOwn = own;
        bestPath = s.path;
    }
    void expand(stringAssemblyState& s, std::stack<stringAssemblyState>& stack, bool, int&) {
        aknPrint(s, stack, flag, bestOwn);
    }
    void done(stringAssemblyState& s) {
        if (s.path) s.path->savings = -s.path->savings;
    }
};

// A line the tables cannot hold: reported, "?" as its result.
bool refusedAsNotBinary(std::ostream& out) {
    if (isBinaryString(originalString)) return false;
    std::cerr << programName << ": " << inputFileName << ": line " << fileNo + 1
              << ": not a binary string (only 0 and 1 are read); its index is ?\n";
    out << "?\n";
    return true;
}

template <bool Print>
int binaryLine(std::ostream& out, std::string* path, int (*loop)(bool, std::stack<stringAssemblyState>&)) {
    clearLineTables(Print ? path : nullptr);
    if (Print) {
        heldBinaryPathway.chain.clear();
        heldBinaryPathway.completion.clear();
    }
    minAIfound = static_cast<int>(originalString.size()) - 1;
    if (refusedAsNotBinary(out)) return minAIfound;
    fillAknTable();
    stringAssemblyState root;
    int fallback = 0;
    if (!startLine(root, fallback, out)) return fallback;
    std::stack<stringAssemblyState> stack;
    if (Print)
        fileRootRecord(root, root.hashf2Print());
    else
        lightAssemblyMap[root.hashf2()] = 0;
    stack.push(root);
    const int best = loop(false, stack);
    out << best << "\n";
    if (Print) recoverStringPathway(*path);
    return best;
}

template <bool Print, typename Enumerate>
bool truncatedExpansion(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, int& best,
                        Enumerate enumerate) {
    return expandByPairs(state, stack, &best, INT_MAX, Print, [&](auto& pairs, auto& covered, auto& pieces) {
        enumerate(pairs, covered, pieces);
        return INT_MAX;
    });
}

template <bool Print>
bool truncatedAssembly(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool first, int& best) {
    return truncatedExpansion<Print>(state, stack, best, [&](auto& pairs, auto& covered, auto& pieces) {
        if (!first) return truncatedStringEnum(state, pairs, covered, pieces);
        initialStringEnumForItsTables(state);
        return truncatedStringEnumInitial(state, pairs, covered, pieces);
    });
}

}  // namespace

int aknStringPlus(std::ostream& out) { return binaryStringLine(out, aknStringLoopPlus); }

int aknStringPrint(std::ostream& out, std::string& path) { return binaryLine<true>(out, &path, aknStringLoopPrint); }

int binaryStringLine(std::ostream& out, int (*loop)(bool, std::stack<stringAssemblyState>&)) {
    return binaryLine<false>(out, nullptr, loop);
}

int aknStringLoopPlus(bool flag, std::stack<stringAssemblyState>& stack) {
    estimateLoop phase1;
    phase1.flag = flag;
    unsigned long long pops = 0;
    return stringStackLoop(stack, phase1, INT_MAX, pops);
}

int olderEstimateLoop(bool flag, std::stack<stringAssemblyState>& stack, binaryExpansion expansion) {
    estimateLoop phase1;
    phase1.flag = flag;
    phase1.older = true;
    phase1.expansion = expansion;
    unsigned long long pops = 0;
    return stringStackLoop(stack, phase1, INT_MAX, pops);
}

int aknStringLoopPrint(bool flag, std::stack<stringAssemblyState>& stack) {
    estimateLoop phase1;
    phase1.flag = flag;
    phase1.records = true;
    unsigned long long pops = 0;
    const int best = stringStackLoop(stack, phase1, INT_MAX, pops);
    if (!phase1.haveBest) return best;
    // The best state was marked handled in phase 1; its record turns
    // positive again as it is pushed.
    std::stack<stringAssemblyState> restart;
    if (phase1.bestState.path) phase1.bestState.path->savings = -phase1.bestState.path->savings;
    restart.push(phase1.bestState);
    concreteAssemblyLoop phase2;
    phase2.flag = flag;
    phase2.bestOwn = phase1.bestOwn;
    phase2.bestPath = phase1.bestState.path;
    stringStackLoop(restart, phase2, best, pops);
    minAssemblyPath = phase2.bestPath;
    return best;
}

bool truncatedStringAssemblyPlus(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool, bool first,
                                 int& best) {
    return truncatedAssembly<false>(state, stack, first, best);
}

bool truncatedStringAssemblyPrint(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool, bool first,
                                  int& best) {
    return truncatedAssembly<true>(state, stack, first, best);
}

bool aknPrint(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool, int& best) {
    return truncatedExpansion<true>(state, stack, best, [&](auto& pairs, auto& covered, auto& pieces) {
        return stringEnum_L2(state, pairs, covered, pieces);
    });
}

bool truncatedStringEnum(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                         std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces) {
    plainEnumRules rules;
    rules.truncateLength2 = true;
    return plainStringEnum(state, pairs, covered, pieces, rules);
}

bool truncatedStringEnumInitial(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                                std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces) {
    plainEnumRules rules;
    rules.truncateLength2 = true;
    rules.noCap = true;
    return plainStringEnum(state, pairs, covered, pieces, rules);
}

bool stringEnum_L2(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                   std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces) {
    plainEnumRules rules;
    rules.capFromPrintTable = true;
    rules.lastLevel = 2;
    return plainStringEnum(state, pairs, covered, pieces, rules);
}
