// Removal of single-occurrence bond kinds.
#include "calculator/bond_kind_removal.h"

#include "calculator/shared/bond_kind_census.h"

molGraph preprocessWriteback(molGraph& input, std::vector<edgeTriple>& removed) {
    molGraph result = input;
    bondKindCensus census;
    input.writeEdgeList(census);
    std::vector<edgeTriple> once;
    for (const auto& entry : census)
        if (entry.second.first == 1) once.push_back(entry.second.second);
    // Zeroing the copy at the lower atom is enough: the rebuild re-adds each
    // bond from its lower atom only.
    for (const edgeTriple& e : once) result.atoms[e.first].bonds[e.third].order = 0;

    // Every atom stays, with its number.
    result.rebuildWithout(nullptr, negativeOrderBonds::rebuilt);
    removed = once;
    return result;
}
