// canonise: trees are keyed by their canonical string, ring graphs by their
// refinement values with VF2 deciding between equal hashes.
#include "calculator/canonical_ids.h"

#include "calculator/globals.h"
#include "calculator/shared/subgraph_extraction.h"
#include "calculator/shared/tree_canon.h"

int canonise(const edgeMask& mask) {
    auto known = bitsetHashTable.find(mask);
    if (known != bitsetHashTable.end()) return known->second.first;
    bool cyclic = false;
    // One graph serves every subgraph canonised, so its storage is reused.
    static molGraph sub;
    constructFromEdgeListInto(sub, targetMolecule, univEdgeList, mask, cyclic);
    graphHash key;
    key.mask = mask;
    if (!cyclic) {
        key.treeCanon = centroidTreeCanon(sub, 0);
    } else {
        key.values.assign(sub.atoms.size(), 0.0f);
        key.calcHash(sub, static_cast<int>(sub.atoms.size()));
    }
    int id, ordinal;
    auto cls = graphHashMap.find(key);
    if (cls == graphHashMap.end()) {
        id = static_cast<int>(graphHashMap.size());
        ordinal = 1;
        graphHashMap.emplace(std::move(key), std::make_pair(id, 1));
    } else {
        id = cls->second.first;
        ordinal = ++cls->second.second;
    }
    bitsetHashTable.emplace(mask, std::make_pair(id, ordinal));
    return id;
}

const std::pair<int, int>* canonicalEntry(const edgeMask& mask) {
    auto found = bitsetHashTable.find(mask);
    return found == bitsetHashTable.end() ? nullptr : &found->second;
}
