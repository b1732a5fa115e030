// Canonical ids of fragments: an int shared by exactly the edge masks whose
// subgraphs are isomorphic, handed out in order of first sight. A mask table
// caches the id of every mask already seen; a class table maps the class key
// (lightHash) to its id. The plain tables serve the searches without
// pathway; the pathway tables also number the masks of each class, so the
// pathway writer can rebuild them; the negative forms give new classes the
// ids -1, -2, ... (crystal approximation).
#pragma once

#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "calculator/shared/ring_hash.h"
#include "suite/core/globals.h"

int canonise(edgeMask& mask);               // lightMaskHash / lightKey, new id size + 1
int canonisePrint(edgeMask& mask);          // lightMaskHashPrint / lightKeyPrint, new id size + 1
// The same; `cyclic` gets the ring flag of a mask new to the table.
int canonisePrint(edgeMask& mask, bool& cyclic);
int canoniseNegative(edgeMask& mask);       // plain tables, new id -(size + 1)
int canonisePrintNegative(edgeMask& mask);  // pathway tables, new id -(size + 1)
// Plain tables; a new class takes the id `counter` holds, which then advances.
int canoniseCounted(edgeMask& mask, int& counter);
// In the given pair of tables (set fusion passes overlapKey, overlapMaskHash).
int canonise(edgeMask& mask, lightKeyTable& key, lightMaskTable& maskHash);

// The renumbering of a DAG sort: the class whose old id stands at position r
// of `ranked` (a permutation of 0..n) gets id r in lightKey and
// lightMaskHash. Returns a map from old to new ids for the caller's DAG;
// `renumberedId` leaves ids outside 0..n as they are.
std::vector<int> renumberPlainIds(const std::vector<int>& ranked);
// The same in lightKeyPrint and lightMaskHashPrint (their first members).
std::vector<int> renumberPrintIds(const std::vector<int>& ranked);
inline int renumberedId(const std::vector<int>& newId, int id) {
    return id >= 0 && static_cast<size_t>(id) < newId.size() ? newId[id] : id;
}
// The same from a sorted table whose entries carry the old `id`.
template <typename Table>
std::vector<int> rankedIds(const Table& sorted) {
    std::vector<int> ranked;
    ranked.reserve(sorted.size());
    for (const auto& entry : sorted) ranked.push_back(entry.id);
    return ranked;
}
template <typename Table>
std::vector<int> renumberPlainIdsFrom(const Table& sorted) {
    return renumberPlainIds(rankedIds(sorted));
}
template <typename Table>
std::vector<int> renumberPrintIdsFrom(const Table& sorted) {
    return renumberPrintIds(rankedIds(sorted));
}
