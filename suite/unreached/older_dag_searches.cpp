// The older DAG searches.
#include "suite/unreached/older_dag_searches.h"

#include <iostream>

#include "calculator/shared/mask_printing.h"
#include "suite/core/globals.h"
#include "suite/graph/stack_search.h"

namespace {

// operator[] enters a mask the table lacks, as (0, 0).
int positionInClass(const edgeMask& mask) { return lightMaskHashPrint[mask].second; }

void writeDag(std::ostream& out) {
    for (const dagLevel& level : dag) {
        for (const auto& [mask, entry] : level) {
            out << mask.to_string() << " " << entry.first << "\n";
            for (const edgeMask& child : entry.second) out << child.to_string() << " ";
            out << "\n";
        }
    }
}

}  // namespace

int bnbLightLoop(bool skipRest, std::stack<lightAssemblyState>& stack) {
    bool ok = true;
    return stackBranchAndBoundLoop(skipRest, stack, ok, false);
}

bool dagAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool first,
                 int& best) {
    // What the first enumeration reports about its limit is not read.
    bool ok = true;
    return expandOnDag(state, stack, skipRest, first, best, ok, false);
}

bool compareLightMatching(const lightMatching& a, const lightMatching& b) {
    return positionInClass(a.edges) < positionInClass(b.edges);
}

bool compareTopoMatching(const topoMatching& a, const topoMatching& b) {
    return positionInClass(a.edges) < positionInClass(b.edges);
}

void printDag() { writeDag(std::cout); }

void printDag(std::ofstream& out) { writeDag(out); }

void printMasklist(std::vector<edgeMask>& masks, std::ofstream& out) {
    out << "{";
    for (size_t i = 0; i < masks.size(); ++i) {
        if (i > 0) out << ",";
        printMaskAsEdgeList(masks[i], out);
    }
    out << "}\n";
}
