// The search state of the branch and bound, the duplicate pair that makes a
// child, and the fragmenting step. The bounds on what a state can still save
// are in state_bounds, the memo records in memo_records.
#pragma once

#include <cstdint>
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
    // Overlap bound for duplicates of b bonds (state_bounds.cpp).
    int maxDupBonds(std::vector<int>& counts, int b, std::vector<int>& overlap);
    // Size table: out[s - 2] bounds what duplicates of s bonds can still save
    // (state_bounds.cpp).
    void maxDupBonds(std::vector<int>& out, int maxSize, std::vector<std::vector<edgeMask>>& coverage);
};

struct validMatchings {
    edgeMask left;   // kept copy; becomes fragment 0 of the child
    edgeMask right;  // removed copy; rebuilt by reusing the left one
    int32_t leftFragment = 0;
    int32_t rightFragment = 0;
    int32_t size = 0;  // bonds per copy
};

void fragmentAssemblyState(assemblyState& from, validMatchings& pair, assemblyState& to);
