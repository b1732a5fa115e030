// The census of bond kinds: one walk in edge-list order, each bond counted
// once, the first bond of each kind remembered.
#include "calculator/shared/bond_kind_census.h"

std::string bondKindKey(const std::string& typeA, const std::string& typeB, int16_t order) {
    const std::string& low = typeA < typeB ? typeA : typeB;
    const std::string& high = typeA < typeB ? typeB : typeA;
    std::string key = low;
    key.push_back(static_cast<char>(order & 0xff));
    key += high;
    return key;
}

void molGraph::writeEdgeList(bondKindCensus& census) {
    for (size_t i = 0; i < atoms.size(); ++i) {
        const auto& bonds = atoms[i].bonds;
        for (size_t k = 0; k < bonds.size(); ++k) {
            int16_t j = bonds[k].neighbour;
            if (j <= static_cast<int16_t>(i)) continue;
            std::string key = bondKindKey(atoms[i].type, atoms[j].type, bonds[k].order);
            auto found = census.find(key);
            if (found != census.end())
                ++found->second.first;
            else
                census.emplace(key, std::make_pair(1, edgeTriple{static_cast<short>(i), j, static_cast<short>(k)}));
        }
    }
}
