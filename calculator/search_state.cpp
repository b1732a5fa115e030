// Search states: making a child by taking a duplicate pair out, the memo key,
// and the upper bounds on the bonds a state can still save.
//
// The bounds count, per fragment, how many bonds could at best be saved if
// the fragment were tiled by duplicates of a given size, minus the ceil(log2)
// steps that building the first copy of that size costs.
#include "calculator/search_state.h"

#include <algorithm>

#include "calculator/canonical_ids.h"
#include "calculator/globals.h"
#include "calculator/shared/subgraph_extraction.h"

namespace {

constexpr uint64_t HASH_MIX = 0x9e3779b9;

int bonds(const edgeMask& m) { return static_cast<int>(m.count()); }

// What duplicates of j bonds can save in a fragment of b bonds: b - ceil(b / j).
int tiledSaving(int b, int j) { return b - b / j - (b % j != 0 ? 1 : 0); }

// Sum over fragments of what the covered part (a multiple of b) saves with
// copies of b bonds plus what the rest saves with copies of b - 1 bonds.
int overlapSum(const std::vector<int>& counts, const std::vector<int>& covered, int b) {
    int sum = 0;
    for (size_t k = 0; k < covered.size(); ++k) {
        const int o = covered[k] - covered[k] % b;
        const int g = counts[k] - o;
        sum += (o - o / b) + tiledSaving(g, b - 1);
    }
    return sum;
}

}  // namespace

uint64_t idVectorHash(const std::vector<int>& key) {
    uint64_t seed = key.size();
    for (int e : key) seed ^= (seed << 6) + (seed >> 2) + static_cast<uint32_t>(static_cast<uint32_t>(e) + HASH_MIX);
    return seed;
}

int ceilLog2(int b) {
    int e = 0;
    while ((1LL << e) < b) ++e;
    return e;
}

void fragmentAssemblyState(assemblyState& from, validMatchings& pair, assemblyState& to) {
    to.fragments.push_back(pair.left);
    if (pair.leftFragment == pair.rightFragment) {
        edgeMask rest = from.fragments[pair.leftFragment] & ~pair.left & ~pair.right;
        ufdsMaskConstruct(rest, to.fragments);
    } else {
        edgeMask leftRest = from.fragments[pair.leftFragment] & ~pair.left;
        ufdsMaskConstruct(leftRest, to.fragments);
        edgeMask rightRest = from.fragments[pair.rightFragment] & ~pair.right;
        ufdsMaskConstruct(rightRest, to.fragments);
    }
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
    if (key.size() > 1) std::sort(key.begin() + 1, key.end());
    return key;
}

int fragmentBound(assemblyState& state, int jMax) {
    std::vector<int> b;
    b.reserve(state.fragments.size());
    for (const edgeMask& f : state.fragments) b.push_back(bonds(f));
    int best = -1;
    for (int x : b) best += x / 2;
    for (int j = 3; j <= jMax; ++j) {
        int s = -ceilLog2(j);
        for (int x : b) s += tiledSaving(x, j);
        best = std::max(best, s);
    }
    return best;
}

int assemblyState::maxDupBonds(std::vector<int>& counts, int b, std::vector<int>& overlap) {
    return overlapSum(counts, overlap, b) - ceilLog2(b);
}

void assemblyState::maxDupBonds(std::vector<int>& out, int maxSize, std::vector<std::vector<edgeMask>>& coverage) {
    const size_t fragmentCount = fragments.size();
    if (maxSize < 2) {
        out.clear();
        return;
    }
    out.assign(maxSize - 1, 0);
    std::vector<std::vector<int>> W(maxSize - 1);
    for (size_t i = 0; i < W.size() && i < coverage.size(); ++i) {
        W[i].assign(coverage[i].size(), 0);
        for (size_t k = 0; k < fragmentCount && k < coverage[i].size(); ++k) W[i][k] = bonds(coverage[i][k]);
    }
    if (out.empty()) return;
    out[0] = -1;
    for (int x : W[0]) out[0] += x / 2;
    // Row 0 (bonds in any paired two-bond subgraph) bounds every larger size.
    // Row 0 padded to the longest row, so every row reads it entry by entry.
    std::vector<int> row0 = W[0];
    for (const std::vector<int>& row : W) row0.resize(std::max(row0.size(), row.size()), 0);
    for (int j = 3; j <= maxSize; ++j) out[j - 2] = overlapSum(row0, W[j - 2], j) - ceilLog2(j);
}

int postFragmentationCutoff(assemblyState& state, edgeMask& first, edgeMask& second) {
    const size_t n = state.fragments.size();
    if (n <= 1) return 0;
    const int a = bonds(state.fragments[0]);
    std::vector<int> counts(n), overlapFirst(n), overlapSecond(n);
    counts[0] = overlapFirst[0] = overlapSecond[0] = a;
    for (size_t k = 1; k < n; ++k) {
        counts[k] = bonds(state.fragments[k]);
        overlapFirst[k] = bonds(state.fragments[k] & first);
        overlapSecond[k] = bonds(state.fragments[k] & second);
    }
    const int r = state.maxDupBonds(counts, a, overlapFirst);
    const int t = state.maxDupBonds(counts, a, overlapSecond);
    return std::max(r, t - 1);
}

void clearPathMap() {
    for (const apWrapper& w : pathAssemblyMap) delete w.path;
    pathAssemblyMap.clear();
}
