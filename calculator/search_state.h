// The search state of the branch and bound, the duplicate pair that makes a
// child, the memo records that double as the pathway, and the bounds on the
// bonds a state can still save.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "calculator/shared/molecule_graph.h"

struct assemblyPath;

struct assemblyState {
    // Parts still to build; fragment 0 of a child is the kept copy of the
    // pair that made it, the rest are disjoint pieces of two or more bonds.
    std::vector<edgeMask> fragments;
    int32_t removedBonds = 0;  // bonds saved on the way from the root
    long long id = 0;          // 0 at the root, else assemblyIx on entering the memo
    assemblyPath* path = nullptr;

    // Memo key: fragment ids (-1 without one), slots 1.. sorted.
    std::vector<int> assemblyHashCalculator();
    // Overlap bound for duplicates of b bonds.
    int maxDupBonds(std::vector<int>& counts, int b, std::vector<int>& overlap);
    // Size table: out[s - 2] bounds what duplicates of s bonds can still save.
    void maxDupBonds(std::vector<int>& out, int maxSize, std::vector<std::vector<edgeMask>>& coverage);
};

struct validMatchings {
    edgeMask left;   // kept copy; becomes fragment 0 of the child
    edgeMask right;  // removed copy; rebuilt by reusing the left one
    int32_t leftFragment = 0;
    int32_t rightFragment = 0;
    int32_t size = 0;  // bonds per copy
};

struct assemblyPath {
    std::vector<int> key;
    int32_t removedBonds = 0;  // best saving with which the state was reached
    // Ordinals of the two copies of the step that entered the state. Wide
    // enough for any class size, so every pathway can be recovered.
    uint32_t left = 0;
    uint32_t right = 0;
    assemblyPath* parent = nullptr;
};

struct apWrapper {
    assemblyPath* path;
    bool operator==(const apWrapper& other) const { return path->key == other.path->key; }
};

// Hash of a vector of ints, used by the memo.
uint64_t idVectorHash(const std::vector<int>& key);

namespace std {
template <>
struct hash<apWrapper> {
    size_t operator()(const apWrapper& w) const { return idVectorHash(w.path->key); }
};
}  // namespace std

// ceil(log2(b)): the steps that build b bonds from one bond by doubling.
int ceilLog2(int b);

void fragmentAssemblyState(assemblyState& from, validMatchings& pair, assemblyState& to);
int fragmentBound(assemblyState& state, int jMax);
int postFragmentationCutoff(assemblyState& state, edgeMask& first, edgeMask& second);
void clearPathMap();
