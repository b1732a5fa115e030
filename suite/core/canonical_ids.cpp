// Class keys and the canonise family. All six canonise forms share one body:
// a cached mask returns its id at once; a new mask is cut out of the search
// graph, keyed, looked up among the classes and cached.
#include "suite/core/canonical_ids.h"

#include <algorithm>

#include "calculator/shared/ring_hash.h"
#include "calculator/shared/subgraph_extraction.h"
#include "calculator/shared/tree_canon.h"

namespace {

// The ring values start from the atom's code divided by this and add each
// round's neighbour sums scaled by the round number and then by it.
constexpr double REFINEMENT_WEIGHT = 0.33;
// Atom types are coded 5, 10, 15, ... in order of first sight.
constexpr int TYPE_CODE_STEP = 5;

// Adds the terms in ascending order: floating-point addition is not
// associative, and two numberings of one ring graph must round alike, or one
// isomorphism class would split in two.
double sortedSum(double start, std::vector<double>& terms) {
    std::sort(terms.begin(), terms.end());
    for (double t : terms) start += t;
    return start;
}

int orderByte(const bond& b) { return static_cast<int8_t>(b.order & 0xff); }

// Table entries: a plain id, or (id, count / position) in the pathway tables.
int idOf(int entry) { return entry; }
int idOf(const std::pair<int, int>& entry) { return entry.first; }
void countOneMore(int&) {}
void countOneMore(std::pair<int, int>& entry) { ++entry.second; }
template <typename Entry>
Entry firstOfClass(int id);
template <>
int firstOfClass<int>(int id) { return id; }
template <>
std::pair<int, int> firstOfClass<std::pair<int, int>>(int id) { return {id, 1}; }

// `cyclicOut`, when given, receives the ring flag of a mask that was not yet
// cached and is left alone otherwise.
template <typename MaskTable, typename KeyTable>
int canoniseMask(edgeMask& mask, MaskTable& masks, KeyTable& keys, bool negative, bool* cyclicOut = nullptr) {
    auto cached = masks.find(mask);
    if (cached != masks.end()) return idOf(cached->second);
    bool cyclic = false;
    molGraph g = constructFromEdgeList(targetMolecule, univEdgeList, mask, cyclic);
    if (cyclicOut) *cyclicOut = cyclic;
    lightHash key(g, static_cast<int>(g.atoms.size()), cyclic, mask);
    typename KeyTable::mapped_type entry;
    auto cls = keys.find(key);
    if (cls != keys.end()) {
        countOneMore(cls->second);
        entry = cls->second;
    } else {
        const int classes = static_cast<int>(keys.size());
        // -(size + 1) is ~size: positive and negative ids never share a rank.
        entry = firstOfClass<typename KeyTable::mapped_type>(negative ? ~classes : classes + 1);
        keys.emplace(std::move(key), entry);
    }
    masks.emplace(mask, entry);
    return idOf(entry);
}

}  // namespace

int atomTypeCode(const std::string& type) {
    auto found = atypeHash.find(type);
    if (found != atypeHash.end()) return found->second;
    const int code = TYPE_CODE_STEP * static_cast<int>(atypeHash.size()) + TYPE_CODE_STEP;
    atypeHash.emplace(type, code);
    return code;
}

lightHash::lightHash(molGraph& g, int rounds, bool cyclic, edgeMask fragmentMask) : mask(fragmentMask) {
    if (cyclic) {
        values.assign(g.atoms.size(), 0.0f);
        calcHash(g, rounds);
    } else {
        treeCanon = centroidTreeCanon(g, 0);
    }
}

lightHash::~lightHash() = default;

void lightHash::calcHash(molGraph& g, int rounds) {
    const size_t n = values.size();
    std::vector<double> work(n, 0.0);
    std::vector<double> terms;
    for (size_t i = 0; i < n; ++i) {
        // The atom's own type is coded before its neighbours', so new types
        // get their codes in order of first sight.
        const double start = atomTypeCode(g.atoms[i].type) / REFINEMENT_WEIGHT;
        terms.clear();
        for (const bond& b : g.atoms[i].bonds)
            terms.push_back(static_cast<double>(orderByte(b) + atomTypeCode(g.atoms[b.neighbour].type)));
        work[i] = sortedSum(start, terms);
    }
    if (rounds > 1) {
        const int lastRound = std::min(rounds, MAX_REFINEMENT_ROUNDS);
        for (int r = 1; r < lastRound; ++r) {
            const std::vector<double> prev = work;
            for (size_t i = 0; i < n; ++i) {
                terms.clear();
                for (const bond& b : g.atoms[i].bonds)
                    terms.push_back(((static_cast<double>(orderByte(b)) + prev[b.neighbour]) * r) * REFINEMENT_WEIGHT);
                work[i] = sortedSum(work[i], terms);
            }
        }
    }
    for (size_t k = 0; k < n; ++k) values[k] = static_cast<float>(work[k]);
}

bool lightHash::operator==(const lightHash& other) const {
    if (treeCanon.size() != other.treeCanon.size()) return false;
    if (!treeCanon.empty()) return treeCanon == other.treeCanon;
    return maskedSubgraphsIsomorphic(mask, other.mask);
}

size_t std::hash<lightHash>::operator()(const lightHash& key) const {
    if (!key.treeCanon.empty()) return std::hash<std::string>()(key.treeCanon);
    return ringValuesHash(key.values);
}

int canonise(edgeMask& mask) { return canoniseMask(mask, lightMaskHash, lightKey, false); }
int canonisePrint(edgeMask& mask) { return canoniseMask(mask, lightMaskHashPrint, lightKeyPrint, false); }
int canoniseNegative(edgeMask& mask) { return canoniseMask(mask, lightMaskHash, lightKey, true); }
int canonisePrintNegative(edgeMask& mask) { return canoniseMask(mask, lightMaskHashPrint, lightKeyPrint, true); }
int canonise(edgeMask& mask, lightKeyTable& key, lightMaskTable& maskHash) {
    return canoniseMask(mask, maskHash, key, false);
}

int lightMatching::canonise() { return canoniseMask(edges, lightMaskHash, lightKey, false, &cyclic); }
