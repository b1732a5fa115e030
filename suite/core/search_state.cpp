// The search state's memo keys, the fragmenting step and the disposal of
// the memo tables.
#include "suite/core/search_state.h"

#include <algorithm>

#include "calculator/shared/subgraph_extraction.h"
#include "suite/core/canonical_ids.h"
#include "suite/core/globals.h"
#include "suite/core/interrupt.h"

namespace {

int idOf(int entry) { return entry; }
int idOf(const std::pair<int, int>& entry) { return entry.first; }

// Slot k = the id of fragment k, NO_CANONICAL_ID without one; slots 1.. are
// sorted so that the order of the other fragments does not matter.
template <typename MaskTable>
std::vector<int> memoKey(const std::vector<edgeMask>& fragments, const MaskTable& table) {
    std::vector<int> key(fragments.size(), NO_CANONICAL_ID);
    for (size_t k = 0; k < fragments.size(); ++k) {
        auto found = table.find(fragments[k]);
        if (found != table.end()) key[k] = idOf(found->second);
    }
    if (key.size() > 1) std::sort(key.begin() + 1, key.end());
    return key;
}

// One body for lightFragment and its pathway twin: `Print` picks the id
// table and the canonise form.
template <bool Print>
void fragmentState(lightAssemblyState& state, lightPairMatching& pair, lightAssemblyState& out, bool skipRest) {
    auto canoniseHere = [](edgeMask& mask) { return Print ? canonisePrint(mask) : canonise(mask); };
    auto hasId = [](const edgeMask& mask) {
        return Print ? lightMaskHashPrint.count(mask) != 0 : lightMaskHash.count(mask) != 0;
    };

    out.fragments.push_back(pair.left);
    if (!skipRest) {
        // Both copies leave their hosts as a set difference: a copy may lie
        // partly outside a host the enumeration has narrowed, and an
        // exclusive or would then add its bonds back and invent savings.
        const edgeMask copies = pair.left | pair.right;
        if (pair.leftFragment == pair.rightFragment) {
            ufdsMaskConstruct(state.fragments[pair.leftFragment] & ~copies, out.fragments);
        } else {
            ufdsMaskConstruct(state.fragments[pair.leftFragment] & ~copies, out.fragments);
            ufdsMaskConstruct(state.fragments[pair.rightFragment] & ~copies, out.fragments);
        }
    }
    for (size_t k = 0; k < out.fragments.size(); ++k) {
        edgeMask copy = out.fragments[k];
        canoniseHere(copy);
    }
    std::vector<edgeMask> pieces;
    for (size_t j = 0; j < state.fragments.size(); ++j) {
        const int index = static_cast<int>(j);
        if (index == pair.leftFragment || index == pair.rightFragment || state.fragments[j].none()) continue;
        if (hasId(state.fragments[j])) {
            out.fragments.push_back(state.fragments[j]);
            continue;
        }
        pieces.clear();
        ufdsMaskConstruct(state.fragments[j], pieces);
        for (edgeMask& piece : pieces) {
            canoniseHere(piece);
            out.fragments.push_back(piece);
        }
    }
}

}  // namespace

std::vector<int> lightAssemblyState::hashf2() { return memoKey(fragments, lightMaskHash); }
std::vector<int> lightAssemblyState::hashfPrint() { return memoKey(fragments, lightMaskHashPrint); }

void lightFragment(lightAssemblyState& state, lightPairMatching& pair, lightAssemblyState& out, bool skipRest) {
    fragmentState<false>(state, pair, out, skipRest);
}

void lightFragmentPrint(lightAssemblyState& state, lightPairMatching& pair, lightAssemblyState& out, bool skipRest) {
    fragmentState<true>(state, pair, out, skipRest);
}

void dischargeMap() {
    std::vector<std::vector<int>> handled;
    for (const auto& entry : lightAssemblyMap) {
        pollInterrupt();
        if (entry.second < 0) handled.push_back(entry.first);
    }
    for (const auto& key : handled) {
        pollInterrupt();
        lightAssemblyMap.erase(key);
    }
}

void clearPathMap() {
    minAssemblyPath = nullptr;
    for (const apWrapper& w : pathAssemblyMap) delete w.path;
    pathAssemblyMap.clear();
    for (assemblyPath* record : unlinkedPathRecords) delete record;
    unlinkedPathRecords.clear();
    clearKeptRoad(bestRoad);
}
