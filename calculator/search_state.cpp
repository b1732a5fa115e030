// Search states: making a child by taking a duplicate pair out, and the
// memo key of a state.
#include "calculator/search_state.h"

#include <algorithm>

#include "calculator/canonical_ids.h"
#include "calculator/globals.h"
#include "calculator/shared/subgraph_extraction.h"

// The child's fragment 0 is the kept left copy, so `to` must arrive empty; what the pair's
// fragments keep after the cut is split by ufdsMaskConstruct, then the other fragments follow.
void fragmentAssemblyState(assemblyState& from, validMatchings& pair, assemblyState& to) {
    to.fragments.push_back(pair.left);
    // With both copies in one fragment, both are cut from it at once, so its remainder is split
    // only once.
    if (pair.leftFragment == pair.rightFragment) {
        edgeMask rest = from.fragments[pair.leftFragment] & ~pair.left & ~pair.right;
        ufdsMaskConstruct(rest, to.fragments);
    } else {
        edgeMask leftRest = from.fragments[pair.leftFragment] & ~pair.left;
        ufdsMaskConstruct(leftRest, to.fragments);
        edgeMask rightRest = from.fragments[pair.rightFragment] & ~pair.right;
        ufdsMaskConstruct(rightRest, to.fragments);
    }
    // Canonises the left copy and the pieces cut here; fragments carried over below are added
    // after this loop.
    for (size_t k = 0; k < to.fragments.size(); ++k) canonise(to.fragments[k]);
    for (size_t j = 0; j < from.fragments.size(); ++j) {
        if (static_cast<int>(j) == pair.leftFragment || static_cast<int>(j) == pair.rightFragment) continue;
        const edgeMask& f = from.fragments[j];
        if (f.none()) continue;
        if (canonicalEntry(f)) {
            to.fragments.push_back(f);
            continue;
        }
        // A fragment narrowed by the enumeration may have fallen apart.
        std::vector<edgeMask> pieces;
        ufdsMaskConstruct(f, pieces);
        for (edgeMask& piece : pieces) {
            canonise(piece);
            to.fragments.push_back(piece);
        }
    }
}

std::vector<int> assemblyState::assemblyHashCalculator() {
    std::vector<int> key(fragments.size(), -1);
    for (size_t k = 0; k < fragments.size(); ++k) {
        const std::pair<int, int>* entry = canonicalEntry(fragments[k]);
        if (entry) key[k] = entry->first;
    }
    // Slot 0 stays first as the kept copy; sorting the rest makes the key ignore fragment order,
    // e.g. {7,5,3} becomes {7,3,5}.
    if (key.size() > 1) std::sort(key.begin() + 1, key.end());
    return key;
}
