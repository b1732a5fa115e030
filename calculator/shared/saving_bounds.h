// Upper bounds on the bonds that duplicates can still save in a search state,
// the arithmetic both programs prune with. Every bound here must never
// undercount: a search prunes a state when its index minus such a bound is
// not below the best index found.
//
// Two building blocks carry all forms:
//   S(j)       splitting every fragment into copies of at most j bonds saves
//              at most sum(b_k - ceil(b_k / j)) bonds, less the L(j) joins
//              needed to build one copy of j bonds in the first place;
//   O(b; n, x) the same for duplicates of b bonds when only the x_k covered
//              bonds of a fragment can hold a copy of b bonds and the rest
//              can hold copies of b - 1 bonds at most.
// L(b) = ceil(log2(b)) is the fewest joins that build b bonds.
#pragma once

#include <vector>

#include "calculator/shared/molecule_graph.h"

// ceil(log2(bonds)): the fewest joins that build a fragment of that many
// bonds from single bonds (0 for one bond or none).
int joinsToBuild(int bonds);

// S(j) over the bond counts; j >= 2.
int splitBound(const std::vector<int>& counts, int j);
// The largest of S(2) and S(3) .. S(upper); S(2) alone when upper is at most 2.
int bestSplitBound(const std::vector<int>& counts, int upper);

// O(b; n, x) for duplicates of b >= 2 bonds, over the entries of `covered`
// (x); a missing count counts as 0.
int overlapBound(int b, const std::vector<int>& counts, const std::vector<int>& covered);

// The bond count of each mask.
std::vector<int> bondCounts(const std::vector<edgeMask>& masks);

// Covered bonds per size row and fragment: row i, entry k = bonds of
// coverage[i][k], 0 for the entries of fragments k >= fragmentCount.
std::vector<std::vector<int>> coveredBondCounts(const std::vector<std::vector<edgeMask>>& coverage,
                                                size_t fragmentCount);

// Size table of a later level: out[s - 2] bounds what duplicates of s bonds
// can still save, for s = 2 .. maxSize (empty when maxSize < 2). The bonds
// covered at size 2 stand for every bond that can take part in any
// duplicate, so row 0 gives the fragment sizes of the larger rows; rows that
// `covered` lacks count as empty.
void sizeTableBounds(std::vector<int>& out, int maxSize, const std::vector<std::vector<int>>& covered);

// Bound on a child at later levels, whose fragment 0 is the kept copy of the
// pair that made it: `first` is the union of the set the pair came from,
// `second` the union of the sets of its size level taken so far. 0 for a
// child of one fragment; a fragment 0 of fewer than 2 bonds cannot size a
// duplicate, so then it is the plain split bound.
int childOverlapBound(const std::vector<edgeMask>& fragments, const edgeMask& first, const edgeMask& second);
