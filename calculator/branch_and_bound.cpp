// Depth-first branch and bound over search states. A child is made by taking
// one duplicate pair out of a state; it is pursued only when its index minus
// an upper bound on what it can still save is strictly below the best index,
// and a memo keeps a state from being expanded again unless it is reached
// with strictly more saved bonds.
#include "calculator/branch_and_bound.h"

#include <algorithm>
#include <iostream>
#include <map>

#include "calculator/bond_kind_removal.h"
#include "calculator/canonical_ids.h"
#include "calculator/dag_enumeration.h"
#include "calculator/globals.h"
#include "calculator/interrupt.h"
#include "calculator/pathway_writer.h"
#include "calculator/search_limits.h"
#include "calculator/shared/run/progress_line.h"
#include "calculator/shared/run/run_limits.h"
#include "calculator/shared/run/sliced_growth.h"
#include "calculator/state_bounds.h"

namespace {

const edgeMask& memberMask(const initialPotentialDuplicate& m) { return m.edges; }
const edgeMask& memberMask(const potentialDuplicate& m) { return m.mask; }

// Every coexisting pair of members, in member order; expanded last first.
template <typename Set>
std::vector<validMatchings> buildPairs(const Set& cls) {
    std::vector<validMatchings> pairs;
    const auto& members = cls.members;
    for (size_t i = 0; i < members.size(); ++i) {
        // A stopped run takes no pair of the list.
        if (timeLimitReached()) return pairs;
        for (size_t j = i + 1; j < members.size(); ++j) {
            const edgeMask& left = memberMask(members[i]);
            const edgeMask& right = memberMask(members[j]);
            if (!coexist(members[i].fragment, left, members[j].fragment, right)) continue;
            pairs.push_back(validMatchings{left, right, members[i].fragment, members[j].fragment,
                                           static_cast<int32_t>(cls.size)});
        }
    }
    return pairs;
}

// Common first step of both levels; false when the search must return.
bool stepPrologue(assemblyState& state, int& minAI) {
    ++recursiveCount;
    if (timeLimitReached()) return false;
    const int ai = totalBonds - 1 - state.removedBonds;
    if (ai < minAI) {
        minAI = ai;
        minAIfound = ai;
        minAssemblyPath = state.path;
        keepRoad(bestRoad, state.path, searchRoad);
        printProgressLine(clock() - startTime, minAI);
    }
    return true;
}

uint32_t ordinalOf(const edgeMask& mask) {
    const std::pair<int, int>* entry = canonicalEntry(mask);
    return entry ? static_cast<uint32_t>(entry->second) : 0;
}

// The memo rule for a child that passed its bound: a new state, or a known
// one reached with more saved bonds, is recorded and expanded.
void memoAndRecurse(assemblyState& state, assemblyState& child, validMatchings& pair, int& minAI) {
    assemblyPath probe;
    probe.key = child.assemblyHashCalculator();
    auto found = pathAssemblyMap.find(apWrapper{&probe});
    const bool known = found != pathAssemblyMap.end();
    assemblyPath* record;
    if (!known) {
        record = new assemblyPath(std::move(probe));
        pathAssemblyMap.insert(apWrapper{record});
    } else if (found->path->removedBonds < child.removedBonds) {
        record = found->path;
    } else {
        return;
    }
    record->removedBonds = child.removedBonds;
    record->left = ordinalOf(pair.left);
    record->right = ordinalOf(pair.right);
    record->parent = state.path;
    // A record of the best road that takes a new step changes that road.
    if (known) keepRewrittenStep(bestRoad, record, pair.left, pair.right, state.path, searchRoad);
    child.id = ++assemblyIx;
    child.path = record;
    const stepOnRoad<assemblyPath> onRoad(searchRoad, record, pair.left, pair.right);
    dagRecursiveAssembly(child, minAI);
}

void makeChild(assemblyState& state, validMatchings& pair, assemblyState& child) {
    fragmentAssemblyState(state, pair, child);
    child.removedBonds = pair.size + state.removedBonds - 1;
}

}  // namespace

void initialRecursiveAssembly(assemblyState& state, int& minAI, std::ostream& out) {
    if (!stepPrologue(state, minAI)) return;
    std::vector<std::map<int, initialDuplicateSet>> levels;
    // The root's classes hold every occurrence of the molecule; they are
    // given back between checks, or left to the process's end once the
    // budget stopped the run, before or meanwhile.
    const releasedAtScopeEnd<std::vector<std::map<int, initialDuplicateSet>>> release{levels, &interruptFlag};
    bool limitReached = false;
    initialRecursiveEnumeration(state, levels, limitReached);
    if (limitReached) {
        std::cout << "Subgraph enumeration limit reached\n";
        out << "Subgraph enumeration limit reached\n";
        return;
    }
    if (levels.empty() || interruptFlag) return;
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        for (auto& entry : *level) {
            if (entry.second.members.size() < 2) continue;
            std::vector<validMatchings> pairs = buildPairs(entry.second);
            for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair) {
                // Once the run is stopped every child would return at once.
                if (timeLimitReached()) return;
                assemblyState child;
                makeChild(state, *pair, child);
                const int bound = fragmentBound(child, static_cast<int>(child.fragments[0].count()));
                if (totalBonds - 1 - child.removedBonds - bound < minAI) memoAndRecurse(state, child, *pair, minAI);
            }
        }
    }
}

void dagRecursiveAssembly(assemblyState& state, int& minAI) {
    if (!stepPrologue(state, minAI)) return;
    std::vector<std::map<int, dagDuplicateSet>> levels;
    std::vector<std::vector<edgeMask>> coverage;
    const int maxSize = dagRecursiveEnumeration(state, levels, coverage);
    if (levels.empty() || interruptFlag) return;

    const size_t fragmentCount = state.fragments.size();
    std::vector<int> fragmentBonds(fragmentCount);
    for (size_t k = 0; k < fragmentCount; ++k) fragmentBonds[k] = static_cast<int>(state.fragments[k].count());
    std::vector<int> sizeBound;
    state.maxDupBonds(sizeBound, maxSize, coverage);
    for (size_t i = 1; i < sizeBound.size(); ++i) sizeBound[i] = std::max(sizeBound[i - 1], sizeBound[i]);

    const int stateIndex = totalBonds - 1 - state.removedBonds;
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        std::vector<edgeMask> covered(fragmentCount);
        edgeMask running;
        for (auto& entry : *level) {
            if (timeLimitReached()) return;
            dagDuplicateSet& cls = entry.second;
            if (cls.unpaired) continue;
            edgeMask classUnion;
            for (size_t k = 0; k < fragmentCount; ++k) {
                classUnion |= cls.unionPerFragment[k];
                covered[k] |= cls.unionPerFragment[k];
            }
            running |= classUnion;

            const int b = static_cast<int>(cls.size);
            std::vector<int> coveredBonds(fragmentCount);
            for (size_t k = 0; k < fragmentCount; ++k) coveredBonds[k] = static_cast<int>(covered[k].count());
            const int c = state.maxDupBonds(fragmentBonds, b, coveredBonds);
            int d = sizeBound[b - 2] - 1;
            if (b > 2) d = std::max(d, sizeBound[b - 3]);
            if (!(stateIndex - std::max(c, d) < minAI) || cls.members.size() < 2) continue;

            std::vector<validMatchings> pairs = buildPairs(cls);
            for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair) {
                if (timeLimitReached()) return;
                assemblyState child;
                makeChild(state, *pair, child);
                int cut = postFragmentationCutoff(child, classUnion, running);
                if (pair->size > 2) cut = std::max(cut, fragmentBound(child, pair->size - 1));
                if (totalBonds - 1 - child.removedBonds - cut < minAI) memoAndRecurse(state, child, *pair, minAI);
            }
        }
    }
}

long long improvedBnB(molGraph& input, std::ostream& out) {
    startTime = clock();
    clearPathMap();
    bitsetHashTable.clear();
    graphHashMap.clear();
    totalBonds = input.bondCount;
    originalEdgeList = input.writeEdgeList();
    const int pieces = input.countPieces();
    originalMolecule = input;
    installSearchGraph(preprocessWriteback(input, removedEdges));

    assemblyState root;
    root.fragments.push_back(allEdges);
    root.removedBonds = 0;
    root.id = 0;
    assemblyPath* rootRecord = new assemblyPath;
    rootRecord->key = root.assemblyHashCalculator();
    pathAssemblyMap.insert(apWrapper{rootRecord});
    root.path = rootRecord;

    int minAI = NO_INDEX_YET;
    {
        // The growths and releases of the search's tables answer its budget too.
        const budgetBetweenSlices sliced(timeLimitReached, runTimeMax);
        initialRecursiveAssembly(root, minAI, out);
    }
    if (isPathway) recoverPathway2(removedEdges);
    // A signal during the pathway write still leaves the result unwritten.
    pollInterrupt();
    // 64-bit so the correction cannot overflow when no index was found.
    const long long reported = disjointCompensation ? static_cast<long long>(minAI) - pieces + 1 : minAI;
    out << reported << "\n";
    return reported;
}
