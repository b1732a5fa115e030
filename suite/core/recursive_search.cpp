// Graph algorithm 0, the exact recursive search.
//
// A child is made by taking one duplicate pair out of a state; it is pursued
// only when its index minus an upper bound on the bonds it can still save is
// strictly below the best index, and the memo expands a state again only when
// it is reached with strictly more savings. Bounds are tested before a memo
// key is built, so a pruned child costs one fragmenting and one bound.
//
// The plain search and its pathway-recording twin differ only in the id
// tables, the fragmenting call and the memo; one template body serves both.
#include "suite/core/recursive_search.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calculator/shared/run/progress_line.h"
#include "suite/core/canonical_ids.h"
#include "suite/core/fragment_dag.h"
#include "suite/core/globals.h"
#include "suite/core/pathway_writer.h"
#include "suite/core/preprocessing.h"
#include "suite/core/search_limits.h"
#include "suite/core/search_state.h"
#include "suite/core/search_steps.h"
#include "suite/core/state_bounds.h"

namespace {

const char* const ENUM_LIMIT_NOTICE = "Subgraph enumeration limit reached\n";

template <bool Print>
void laterLevel(lightAssemblyState& state, int& best);

template <bool Print>
void firstLevel(lightAssemblyState& state, int& best, std::ostream& result) {
    if (!searchStepPrologue(state, best)) return;
    std::vector<std::map<int, lightSet>> levels;
    bool limitReached = false;
    initialRecEnum(state, levels, Print, limitReached);
    if (limitReached) {
        std::cout << ENUM_LIMIT_NOTICE;
        result << ENUM_LIMIT_NOTICE;
        return;
    }
    if (interruptFlag || levels.empty()) return;

    expandEveryPair<Print>(state, levels, best, laterLevel<Print>);
}

template <bool Print>
void laterLevel(lightAssemblyState& state, int& best) {
    searchLaterLevel<Print, topoSet>(
        state, best, laterLevelRules{},
        [](lightAssemblyState& s, std::vector<std::map<int, topoSet>>& levels,
           std::vector<std::vector<edgeMask>>& coverage) { return dagRecEnum2(s, levels, Print, coverage); },
        laterLevel<Print>);
}

}  // namespace

void prepareSearch(molGraph& input, bool recording, bool startClock) {
    if (startClock) startTime = std::clock();
    if (recording) {
        clearPathMap();
        lightAssemblyMap.clear();
        lightMaskHashPrint.clear();
        lightKeyPrint.clear();
    } else {
        lightMaskHash.clear();
        lightKey.clear();
        lightAssemblyMap.clear();
    }
    dag.clear();
    // A search stopped by the enumeration limit leaves its shadow DAG behind;
    // a later search in the same process must not sort those masks.
    dagShadow.clear();
    totalBonds = input.bondCount;
    originalEdgeList = input.writeEdgeList();
    originalMolecule = input;
    // The removed bonds are kept on both roads: an interrupt writes a pathway
    // whatever the pathway option says, and it lists them.
    installSearchGraph(preprocessWriteback(input, removedEdges));
}

lightAssemblyState rootState() {
    lightAssemblyState root;
    root.fragments.push_back(allEdges);
    return root;
}

int nextCount(int count) { return static_cast<int>(static_cast<unsigned>(count) + 1u); }

void recordImprovement(lightAssemblyState& state, int& best) {
    const int index = totalBonds - 1 - state.savings;
    if (index >= best) return;
    best = index;
    minAIfound = index;
    minAssemblyPath = state.path;
    keepRoad(bestRoad, state.path, searchRoad);
    printProgressLine(std::clock() - startTime, best);
}

void dischargeOnPeriod(int count) {
    // The option setter refuses 0; the test stays safe should it ever pass.
    if (DISCHARGE_FREQUENCY != 0 && count % DISCHARGE_FREQUENCY == 0) {
        std::cout << "Discharging hash table...\n";
        dischargeMap();
    }
}

bool dischargeDue(unsigned long long count) {
    const unsigned long long period = DISCHARGE_FREQUENCY < 0 ? 0ULL - static_cast<unsigned long long>(DISCHARGE_FREQUENCY)
                                                             : static_cast<unsigned long long>(DISCHARGE_FREQUENCY);
    return period != 0 && count % period == 0;
}

std::vector<int> sizeTableMaxima(lightAssemblyState& state, int lastSize, std::vector<std::vector<edgeMask>>& coverage) {
    std::vector<int> table;
    std::vector<std::vector<int>> work;
    state.maxDupBonds(table, lastSize, coverage, work);
    for (size_t i = 1; i < table.size(); ++i) table[i] = std::max(table[i - 1], table[i]);
    return table;
}

int laterSetBound(lightAssemblyState& state, std::vector<int>& bonds, int size, std::vector<edgeMask>& covered,
                  const std::vector<int>& maxima) {
    const int u = state.maxDupBonds(bonds, size, covered);
    // A size the table does not reach cannot prune.
    if (size < 2 || static_cast<size_t>(size - 2) >= maxima.size()) return NO_INDEX_YET;
    int v = maxima[size - 2] - 1;
    if (size > 2) v = std::max(v, maxima[size - 3]);
    return std::max(u, v);
}

int laterChildBound(lightAssemblyState& child, edgeMask& total, edgeMask& running, int pairSize) {
    int cut = truncateMax2(child, total, running);
    // j stops one below the pair's size.
    if (pairSize > 2) cut = std::max(cut, child.maxDupBonds(pairSize - 1));
    return cut;
}

bool searchStepPrologue(lightAssemblyState& state, int& best) {
    recursiveCount = nextCount(recursiveCount);
    if (timeLimitReached()) return false;
    recordImprovement(state, best);
    dischargeOnPeriod(recursiveCount);
    return true;
}

bool mayImprove(const lightAssemblyState& child, int bound, int best) {
    // In 64 bits, so that a bound of NO_INDEX_YET means "no pruning".
    return static_cast<long long>(totalBonds) - 1 - child.savings - bound < best;
}

bool admitChild(lightAssemblyState& child) {
    std::vector<int> key = child.hashf2();
    auto known = lightAssemblyMap.find(key);
    if (known != lightAssemblyMap.end() && known->second >= child.savings) return false;
    child.ix = assemblyIx = nextCount(assemblyIx);
    lightAssemblyMap[key] = child.savings;
    return true;
}

bool admitChildToStack(lightAssemblyState& child) {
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

namespace {
uint32_t positionInClass(const edgeMask& mask) {
    auto it = lightMaskHashPrint.find(mask);
    return it == lightMaskHashPrint.end() ? 0 : static_cast<uint32_t>(it->second.second);
}
}  // namespace

namespace {
// The recording memo rule; `improves(stored, savings)` says whether a known
// record is to take the new route.
template <typename Improves>
bool admitRecord(lightAssemblyState& parent, lightAssemblyState& child, const lightPairMatching& pair,
                 Improves improves) {
    auto record = std::make_unique<assemblyPath>();
    record->parent = parent.path;
    record->key = child.hashfPrint();
    auto known = pathAssemblyMap.find(apWrapper{record.get()});
    if (known == pathAssemblyMap.end()) {
        child.ix = assemblyIx = nextCount(assemblyIx);
        record->savings = child.savings;
        record->left = positionInClass(pair.left);
        record->right = positionInClass(pair.right);
        child.path = record.get();
        pathAssemblyMap.insert(apWrapper{record.release()});
        return true;
    }
    assemblyPath* stored = known->path;
    if (!improves(stored->savings, child.savings)) return false;
    // The stored record always describes the best route seen into its state.
    child.path = stored;
    child.ix = assemblyIx = nextCount(assemblyIx);
    stored->savings = child.savings;
    stored->left = positionInClass(pair.left);
    stored->right = positionInClass(pair.right);
    stored->parent = parent.path;
    // A record of the best road that takes a new step changes that road.
    keepRewrittenStep(bestRoad, stored, pair.left, pair.right, parent.path, searchRoad);
    return true;
}
}  // namespace

bool admitChildPrint(lightAssemblyState& parent, lightAssemblyState& child, const lightPairMatching& pair) {
    return admitRecord(parent, child, pair, [](int stored, int savings) { return stored < savings; });
}

bool admitChildToStackPrint(lightAssemblyState& parent, lightAssemblyState& child, const lightPairMatching& pair) {
    // A popped record (negative) holds its savings as a magnitude.
    return admitRecord(parent, child, pair,
                       [](int stored, int savings) { return (stored < 0 ? -static_cast<long long>(stored) : stored) < savings; });
}

void initialRecAssembly(lightAssemblyState& state, int& best, std::ostream& result) {
    firstLevel<false>(state, best, result);
}

void initialRecAssemblyPrint(lightAssemblyState& state, int& best, std::ostream& result) {
    firstLevel<true>(state, best, result);
}

void dagRecAssembly3(lightAssemblyState& state, int& best) { laterLevel<false>(state, best); }

void dagRecAssemblyPrint(lightAssemblyState& state, int& best) { laterLevel<true>(state, best); }

void dagRecursive(molGraph& input, std::ostream& result) {
    searchFromRoot(input, result, false, true,
                   [&](lightAssemblyState& root, int& best) { initialRecAssembly(root, best, result); });
}

void dagRecursivePrint(molGraph& input, std::ostream& result) {
    searchFromRoot(input, result, true, true,
                   [&](lightAssemblyState& root, int& best) { initialRecAssemblyPrint(root, best, result); });
}
