// Breadth-first candidate growth of the crystal approximation: instead of
// enumerating every duplicated subgraph of a state, balls grow one layer per
// level around every atom of every fragment, only balls with a coexisting
// isomorphic partner grow on, and the pairs of the largest balls (or of the
// largest fused sets) grow by single bonds for a limited number of rounds.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "suite/core/core_types.h"

// The argument record of one bfs call.
struct bfsAux {
    int seedAtom = 0;       // carried for the record only
    int level = 0;          // carried for the record only
    int seedNumber = 0;     // fragment * atom count + atom
    int fragment = 0;       // the seed's fragment in the state
    int fragmentCount = 0;  // fragments of the state
    bool print = false;     // pathway tables
};

// The key of edgeListHash for the edge between atoms a and b.
uint64_t edgeKey(int a, int b);
// Sets edgeListHash for every edge of univEdgeList.
void fillEdgeListHash();
// The growth reaches an edge by its two atoms, so it needs at most one edge
// between two atoms: "" when `edges` has that, else what is wrong. With two
// bonds between the same atoms it would cut balls that hold one of them only,
// and could report an index below the exact one.
std::string parallelBondProblem(const std::vector<edgeTriple>& edges);

// The subgraph of the masked edges of `edges` (indices below 512) with the
// atom numbering of `source`: every atom stays, the unmasked ones bondless.
molGraph constructFromEdgeListPreserved(molGraph& source, std::vector<edgeTriple>& edges, edgeMask mask);

// One layer of one ball: every atom of the queue hands its bonds in `g` to
// `ball` and its new neighbours to `reached` and the queue. A ball that has
// no canonical id yet is recorded in `map` under its (negative, when new) id,
// its allowed mask carrying the seed number.
void bfs(molGraph& g, bfsAux aux, edgeMask& reached, edgeMask& ball, std::unordered_map<int, lightSet>& map,
         std::queue<int>& queue);

// The balls of `state`, level by level: entry k holds the kept sets of level
// k + 1 (balls after k + 1 layers) with only the occurrences that coexist
// with an isomorphic one; the highest entry keeps none.
void bfa(lightAssemblyState& state, std::vector<std::vector<lightSet>>& levels, bool print);

// The id of a grown occurrence on the plain or the recording road.
using idFunction = std::function<int(edgeMask&)>;

// The pairing rounds: the sets' pairs (forbidden masks skipped) and growth,
// then up to `depth` rounds that group the grown occurrences by id and pair
// and grow the valid groups again; every pair goes to `pairs`. Returns the
// number of rounds run (0 when depth is 0 or less).
int pairingRounds(std::vector<lightSet>& sets, maskSet& seen, maskSet& forbidden, int depth, const idFunction& id,
                  std::vector<lightPairMatching>& pairs, size_t fragmentCount);

// Candidate pairs from the levels of bfa, the highest first, down to
// `extraLevels` below it (stopping at level 0; none when negative), each
// level with a seen set of its own and up to `rounds` pairing rounds; the
// grown occurrences get negative ids (pathway tables when `print`). Returns
// the rounds run over all levels (0 when bfa found a single level).
int topLevelPairs(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, maskSet& forbidden,
                  int extraLevels, int rounds, bool print);

// The start of a breadth-first recursion step: the time test (a step that
// returns here is not counted), the step count with its discharge, and the
// improvement line. False when the step must return.
bool crystalStepPrologue(lightAssemblyState& state, int& best);

// Candidate pairs from the set-fusion road: bfa, set fusion over its levels
// (fusion_depth rounds in all), the candidates_threshold largest fused sets,
// and the pairing rounds over them. Returns the number of rounds run (0 when
// bfa found a single level, or none ran).
int bfEnumForbidden2(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, maskSet& forbidden, int depth,
                     bool print);
