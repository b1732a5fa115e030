// Two experiments on molecule graphs that no option reaches.
//
// Tree compression: compress folds every small branch of a tree into one
// interned node of metaGraph (keys in metaKey), so equal branches share a
// node, and marks the bond of the atom each folded branch hung from with the
// node's negated index; decompress grows the branches back from metaGraph,
// after the atoms that stayed.
//
// Permutation isomorphism: adjacencyIso matches two graphs from a chosen
// pair of roots by trying, at every atom, every permutation of its children
// from factorials (filled by fac).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "suite/core/core_types.h"

// A branch with more leaves than this stays in the graph.
constexpr int64_t MAX_FOLDED_WEIGHT = 5;
// What a child branch that stayed adds to its parent's weight: more than
// MAX_FOLDED_WEIGHT, so a parent of a branch that stayed stays too.
constexpr int64_t STAYING_BRANCH_WEIGHT = 6;
// The entry of a bond with no folded branch behind it (the parent bond, or a
// child that stayed); it sorts after every metaGraph index.
constexpr int UNFOLDED_ENTRY = 2147483647;
// Children a permutation can match at one atom: the last entry of factorials.
constexpr int MAX_PERMUTED_CHILDREN = 8;

// The mark of the folded branch `index`: -index as 32 bits, the low half in
// `neighbour`, the high half in `order`.
bond compressionMark(int index);
// A bond read as one 32-bit value, `order` the high half and `neighbour` the
// low: negative for a mark, non-negative for a normal bond.
int32_t markValue(const bond& b);

// Folds the small branches of a tree in place; prints the graph at every
// atom with children and once more at the end. A graph of at most one atom, and one that is not a
// tree (a ring, a disconnected piece, a mark), is left as it is, silently.
void compress(molGraph& graph);
// Folds the branch of `atom` (hanging from `parent` by a bond of order
// `bondOrder`): its metaGraph index, or -1 when the branch stays in the graph.
int compressR(molGraph& graph, int atom, int parent, char bondOrder);
// The interning key: `type`, the byte `bondOrder`, then each child's four
// bytes, least significant first.
std::string metaCast(std::string& type, char bondOrder, std::vector<int>& children);

// Grows every marked branch back, appending its atoms; prints the graph.
void decompress(molGraph& graph);
// Appends the top atom of metaGraph node `node`, bonded to `parent` when that
// is not -1, and then its children below it; prints "Recursing on: ".
void decompressR(molGraph& graph, int node, int parent);

// Appends to entry n (1 .. 8) of factorials the n! permutations p of
// 0 .. n-1 (p[slot] = rank), ordered by the slot of rank 0, then of rank 1, ...
void fac();
// Places ranks rank .. n-1 in the free (-1) slots in every way, appending
// each filled `slots` to entry n.
void facR(int rank, int n, std::vector<int>& slots);

// Whether `first` matches `second` with `root` mapped to one of `candidates`
// (atoms of `second`), atoms paired only when their values, types and bond
// counts agree.
bool adjacencyIso(const std::vector<float>& firstValues, const std::vector<float>& secondValues, molGraph& first,
                  molGraph& second, int root, std::vector<int>& candidates);
// Whether the atoms of `pair` (first graph, second graph), reached from
// `parents` ((-1, -1) at the root), match with all their children. On success
// `mapping` keeps every pairing made below; on failure it is as at entry.
bool adjacencyIsoR(adjacencyIsoAux& aux, std::vector<int>& mapping, std::pair<int, int> pair,
                   std::pair<int, int> parents);
