// Preprocessing of the search graph. Bonds of single-occurrence kinds are
// marked by an order above the largest kept order, every such
// order is cleared, and the graph is rebuilt: a rebuild re-adds bonds only
// from their lower atom, so a cleared copy there removes the bond at both
// ends.
#include "suite/core/preprocessing.h"

#include <string>

#include "calculator/shared/bond_kind_census.h"
#include "calculator/shared/run/fatal.h"

namespace {

// Orders above this are cleared; a marked bond takes an order above it.
// (Adding to the order instead would wrap the largest orders round to
// negative ones, which a rebuild keeps.)
constexpr int16_t LARGEST_KEPT_ORDER = 7;
constexpr int16_t MARKED_ORDER = LARGEST_KEPT_ORDER + 1;

// A guard for molecules built in code: the readers refuse a negative bond
// order first, with its file and line, so no input file reaches this.
void refuseNegativeOrders(const molGraph& input) {
    for (size_t i = 0; i < input.atoms.size(); ++i)
        for (const bond& b : input.atoms[i].bonds)
            if (b.order < 0)
                refuse("the molecule has a bond of negative order " + std::to_string(b.order) + " between atoms " +
                       std::to_string(i + 1) + " and " + std::to_string(b.neighbour + 1));
}

molGraph searchGraph(molGraph& input, std::vector<edgeTriple>& singles) {
    refuseNegativeOrders(input);
    molGraph result = input;
    bondKindCensus census;
    input.writeEdgeList(census);
    singles.clear();
    for (const auto& kind : census)
        if (kind.second.first == 1) singles.push_back(kind.second.second);
    for (const edgeTriple& t : singles) {
        result.atoms[t.first].bonds[t.third].order = MARKED_ORDER;
    }
    for (atom& a : result.atoms)
        for (bond& b : a.bonds)
            if (b.order > LARGEST_KEPT_ORDER) b.order = 0;
    result.collapse();
    return result;
}

}  // namespace

molGraph preprocess(molGraph& input) {
    std::vector<edgeTriple> singles;
    return searchGraph(input, singles);
}

molGraph preprocessWriteback(molGraph& input, std::vector<edgeTriple>& removed) {
    std::vector<edgeTriple> singles;
    molGraph result = searchGraph(input, singles);
    removed = singles;
    return result;
}
