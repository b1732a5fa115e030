// The older DAG searches.
#include "suite/unreached/older_dag_searches.h"

#include <algorithm>
#include <iostream>

#include "calculator/shared/mask_printing.h"
#include "calculator/shared/saving_bounds.h"
#include "suite/core/fragment_dag.h"
#include "suite/core/search_steps.h"
#include "suite/core/globals.h"
#include "suite/graph/stack_search.h"

namespace {

// operator[] enters a mask the table lacks, as (0, 0).
int positionInClass(const edgeMask& mask) { return lightMaskHashPrint[mask].second; }

// The body both older recursions share: `enumerate(state, levels)` gives the
// last level's size, `table(state, L)` the bound per size (entry s - 2).
template <typename Enumerate, typename Table>
bool olderRecursion(lightAssemblyState& state, int& best, Enumerate enumerate, Table table,
                    bool (*recurse)(lightAssemblyState&, int&)) {
    if (!searchStepPrologue(state, best)) return false;
    std::vector<std::map<int, topoSet>> levels;
    const int last = enumerate(state, levels);
    // Fewer than 2 bonds in the last level leaves no duplicate to pair.
    if (levels.empty() || last < 2) return false;
    std::vector<int> upTo = table(state, last);
    // A running maximum makes upTo[r] the largest bound over all sizes from 2 to r + 2, so table
    // {3, 1, 4} becomes {3, 3, 4}.
    for (size_t i = 1; i < upTo.size(); ++i) upTo[i] = std::max(upTo[i - 1], upTo[i]);
    // Levels are walked from the largest bond count down.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        for (auto& [id, set] : *level) {
            // row is used only when set.size is at least 2, which the next line checks.
            const size_t row = set.size - 2;
            if (set.size < 2 || row >= upTo.size() || set.members.size() < 2) continue;
            // The state's lower bound with this size's saving; with totalBonds 20, savings 3 and
            // upTo 5 it is 11, and a best of 11 or less skips the set.
            if (static_cast<long long>(totalBonds) - 1 - state.savings - upTo[row] >= best) continue;
            std::vector<lightPairMatching> pairs;
            set.matchList(pairs);
            // Each pair is tried last first, with nothing done per pair beyond the recursion.
            tryPairsLastFirst<false>(state, pairs, best, recurse, [](const lightPairMatching&) {});
        }
    }
    return true;
}

void writeDag(std::ostream& out) {
    for (const dagLevel& level : dag) {
        for (const auto& [mask, entry] : level) {
            out << mask.to_string() << " " << entry.first << "\n";
            for (const edgeMask& child : entry.second) out << child.to_string() << " ";
            out << "\n";
        }
    }
}

}  // namespace

int bnbLightLoop(bool skipRest, std::stack<lightAssemblyState>& stack) {
    bool ok = true;
    return stackBranchAndBoundLoop(skipRest, stack, ok, false);
}

bool dagAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool first,
                 int& best) {
    // What the first enumeration reports about its limit is not read.
    bool ok = true;
    return expandOnDag(state, stack, skipRest, first, best, ok, false);
}

// positionInClass reads with operator[], so sorting with these comparators adds every mask the
// table lacks.
bool compareLightMatching(const lightMatching& a, const lightMatching& b) {
    return positionInClass(a.edges) < positionInClass(b.edges);
}

bool compareTopoMatching(const topoMatching& a, const topoMatching& b) {
    return positionInClass(a.edges) < positionInClass(b.edges);
}

void printDag() { writeDag(std::cout); }

void printDag(std::ofstream& out) { writeDag(out); }

void printMasklist(std::vector<edgeMask>& masks, std::ofstream& out) {
    out << "{";
    for (size_t i = 0; i < masks.size(); ++i) {
        if (i > 0) out << ",";
        printMaskAsEdgeList(masks[i], out);
    }
    out << "}\n";
}

int dagRecEnum(lightAssemblyState& state, std::vector<std::map<int, topoSet>>& levels, bool) {
    // Without a DAG there is nothing to enumerate: no level, the state as it was.
    if (dag.empty()) return 0;
    maskSet seen;
    std::vector<topoMatching> cur;
    // seen and cur start from the DAG entries that match this state's fragments.
    seedFromDag(state, seen, cur);
    std::vector<std::vector<edgeMask>> coverage;
    // Past 2 bonds the partners grow without recording coverage: what they
    // would record goes here and is never read.
    std::vector<edgeMask> unrecorded(state.fragments.size());
    // Fragment 0's stored id is where the enumeration stops; each topoMatching is grouped by its
    // own id.
    const levelLoopEnd end = enumerateLevels(
        cur, state.fragments.size(), storedIdOfFragmentZero(state, false, false), levels, coverage, false,
        [](topoMatching& m) { return m.id; },
        [&](topoSet& set, std::vector<topoMatching>& next, std::vector<edgeMask>& levelCov, unsigned long size) {
            // Only the 2-bond level hands its coverage to the level's list; larger levels write
            // into unrecorded.
            set.matchListMemSaver(next, size == 2 ? levelCov : unrecorded, seen, state.fragments);
        });
    // The state keeps only what the recorded coverage holds.
    narrowToAllCoverage(state, coverage);
    // The bond count of the last level reached, which olderRecursion checks against 2.
    return end.lastSize;
}

bool dagRecAssembly(lightAssemblyState& state, int& best) {
    return olderRecursion(
        state, best, [](lightAssemblyState& s, std::vector<std::map<int, topoSet>>& levels) {
            return dagRecEnum(s, levels, false);
        },
        [](lightAssemblyState& s, int last) {
            const std::vector<int> counts = bondCounts(s.fragments);
            std::vector<int> table;
            // The bound for size s sits at index s - 2, the row olderRecursion reads for a set of
            // s bonds.
            for (int size = 2; size <= last; ++size) table.push_back(splitBound(counts, size));
            return table;
        },
        dagRecAssembly);
}

bool dagRecAssembly2(lightAssemblyState& state, int& best) {
    // Shared by both lambdas: olderRecursion calls enumerate before table, so dagRecEnum2 fills
    // coverage before maxDupBonds reads it.
    std::vector<std::vector<edgeMask>> coverage;
    return olderRecursion(
        state, best, [&](lightAssemblyState& s, std::vector<std::map<int, topoSet>>& levels) {
            return dagRecEnum2(s, levels, false, coverage);
        },
        [&](lightAssemblyState& s, int last) {
            std::vector<int> table;
            std::vector<std::vector<int>> work;
            // work is scratch space for maxDupBonds and is dropped afterwards.
            s.maxDupBonds(table, last, coverage, work);
            return table;
        },
        dagRecAssembly2);
}
