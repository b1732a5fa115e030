// Keys of subgraph isomorphism classes. A tree is keyed by its canonical
// string; a subgraph with a ring by per-atom colour-refinement values, whose
// sorted hash narrows the candidates before an exact VF2 test
// (isomorphism.h) decides.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calculator/shared/molecule_graph.h"

// Refinement rounds after the first sum are capped whatever the subgraph's size.
constexpr int MAX_HASH_ROUNDS = 6;

// Code of an atom type for the ring values: 5, 10, 15, ... in order of first
// sight, kept in atypeHash for the whole process.
int atomTypeCode(const std::string& type);

// How the weights enter the ring values. The two programs' values differ in
// their last bits, and each program keeps its own on purpose: `reciprocal`
// (veltrix) multiplies an atom's code by the nearest double to 1 / 0.33 and
// each round's terms by round * 0.33; `stepwise` (veltrix-suite) divides the
// code by 0.33 and multiplies each term by the round, then by 0.33.
enum class ringWeighting { reciprocal, stepwise };

// Per-atom values of the ring graph `g` after min(rounds, MAX_HASH_ROUNDS + 1)
// rounds (the first is the atom's own code plus its neighbours' order and
// code); `values` must hold one entry per atom.
void refineRingValues(molGraph& g, int rounds, std::vector<float>& values, ringWeighting weighting);

// Hash of a vector of ring values: 17 folded with h * 31 + trunc(v * 1024)
// over the values sorted ascending.
uint64_t ringValuesHash(std::vector<float> values);

// The class-key rules both programs' keys follow: a tree key hashes and
// compares by its string, a ring key by its values' hash and an exact
// isomorphism test of the two masks' subgraphs.
size_t classKeyHash(const std::string& treeCanon, const std::vector<float>& values);
bool sameClassKey(const std::string& treeA, const edgeMask& maskA, const std::string& treeB, const edgeMask& maskB);

// The calculator's class key.
struct graphHash {
    edgeMask mask;              // the subgraph's edges over univEdgeList
    std::vector<float> values;  // per atom, ring subgraphs only
    std::string treeCanon;      // tree subgraphs only

    void calcHash(molGraph& g, int rounds);
    bool operator==(graphHash const& other) const;
};

namespace std {
template <>
struct hash<graphHash> {
    size_t operator()(graphHash const& key) const;
};
}  // namespace std
