// The older DAG searches.
#include "suite/unreached/older_dag_searches.h"

#include "suite/graph/stack_search.h"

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
