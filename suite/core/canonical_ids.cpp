// Class keys and the canonise family. All six canonise forms share one body:
// a cached mask returns its id at once; a new mask is cut out of the search
// graph, keyed, looked up among the classes and cached.
#include "suite/core/canonical_ids.h"

#include "calculator/shared/ring_hash.h"
#include "calculator/shared/subgraph_extraction.h"
#include "calculator/shared/tree_canon.h"

namespace {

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
// `newId(classes)` numbers a class not met before.
template <typename MaskTable, typename KeyTable, typename NewId>
int canoniseMaskWith(edgeMask& mask, MaskTable& masks, KeyTable& keys, NewId newId, bool* cyclicOut) {
    auto cached = masks.find(mask);
    if (cached != masks.end()) return idOf(cached->second);
    bool cyclic = false;
    // One graph serves every subgraph canonised, so its storage is reused.
    static molGraph g;
    constructFromEdgeListInto(g, targetMolecule, univEdgeList, mask, cyclic);
    if (cyclicOut) *cyclicOut = cyclic;
    lightHash key(g, static_cast<int>(g.atoms.size()), cyclic, mask);
    typename KeyTable::mapped_type entry;
    auto cls = keys.find(key);
    if (cls != keys.end()) {
        countOneMore(cls->second);
        entry = cls->second;
    } else {
        entry = firstOfClass<typename KeyTable::mapped_type>(newId(static_cast<int>(keys.size())));
        keys.emplace(std::move(key), entry);
    }
    masks.emplace(mask, entry);
    return idOf(entry);
}

template <typename MaskTable, typename KeyTable>
int canoniseMask(edgeMask& mask, MaskTable& masks, KeyTable& keys, bool negative, bool* cyclicOut = nullptr) {
    // -(size + 1) is ~size: positive and negative ids never share a rank.
    return canoniseMaskWith(
        mask, masks, keys, [negative](int classes) { return negative ? ~classes : classes + 1; }, cyclicOut);
}

}  // namespace

lightHash::lightHash(molGraph& g, int rounds, bool cyclic, edgeMask fragmentMask) : mask(fragmentMask) {
    if (cyclic) {
        values.assign(g.atoms.size(), 0.0f);
        calcHash(g, rounds);
    } else {
        treeCanon = centroidTreeCanon(g, 0);
    }
}

lightHash::~lightHash() = default;

void lightHash::calcHash(molGraph& g, int rounds) { refineRingValues(g, rounds, values, ringWeighting::stepwise); }

bool lightHash::operator==(const lightHash& other) const {
    return sameClassKey(treeCanon, mask, other.treeCanon, other.mask);
}

size_t std::hash<lightHash>::operator()(const lightHash& key) const { return classKeyHash(key.treeCanon, key.values); }

int canonise(edgeMask& mask) { return canoniseMask(mask, lightMaskHash, lightKey, false); }
int canonisePrint(edgeMask& mask) { return canoniseMask(mask, lightMaskHashPrint, lightKeyPrint, false); }
int canonisePrint(edgeMask& mask, bool& cyclic) {
    return canoniseMask(mask, lightMaskHashPrint, lightKeyPrint, false, &cyclic);
}
int canoniseNegative(edgeMask& mask) { return canoniseMask(mask, lightMaskHash, lightKey, true); }
int canonisePrintNegative(edgeMask& mask) { return canoniseMask(mask, lightMaskHashPrint, lightKeyPrint, true); }
int canoniseCounted(edgeMask& mask, int& counter) {
    return canoniseMaskWith(
        mask, lightMaskHash, lightKey, [&counter](int) { return counter++; }, nullptr);
}
int canonise(edgeMask& mask, lightKeyTable& key, lightMaskTable& maskHash) {
    return canoniseMask(mask, maskHash, key, false);
}

int lightMatching::canonise() { return canoniseMask(edges, lightMaskHash, lightKey, false, &cyclic); }

namespace {
std::vector<int> newIdsOf(const std::vector<int>& ranked) {
    std::vector<int> newId(ranked.size(), 0);
    for (size_t r = 0; r < ranked.size(); ++r) newId[ranked[r]] = static_cast<int>(r);
    return newId;
}
}  // namespace

std::vector<int> renumberPlainIds(const std::vector<int>& ranked) {
    const std::vector<int> newId = newIdsOf(ranked);
    for (auto& entry : lightKey) entry.second = renumberedId(newId, entry.second);
    for (auto& entry : lightMaskHash) entry.second = renumberedId(newId, entry.second);
    return newId;
}

std::vector<int> renumberPrintIds(const std::vector<int>& ranked) {
    const std::vector<int> newId = newIdsOf(ranked);
    for (auto& entry : lightKeyPrint) entry.second.first = renumberedId(newId, entry.second.first);
    for (auto& entry : lightMaskHashPrint) entry.second.first = renumberedId(newId, entry.second.first);
    return newId;
}
