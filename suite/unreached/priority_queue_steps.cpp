// The priority-queue steps and lightEnum.
#include "suite/unreached/priority_queue_steps.h"

#include "suite/core/globals.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_state.h"
#include "suite/core/stack_loop.h"
#include "suite/unreached/ordinal_dominance.h"

bool pqLightAssemblyThreshold(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest,
                              bool usePP) {
    std::vector<lightPairMatching> pairs;
    if (usePP)
        ordinalEnumPP(state, pairs);
    else
        ordinalEnum(state, pairs);
    return offerChildren(state, pairs, skipRest, lightFragment, [&](lightAssemblyState& child, lightPairMatching&) {
        // The smallest index the child could reach, in 64 bits: totalBonds 12, savings 3 and
        // maxDupBonds 2 give 6, so it is pushed only when minAIrequired is at least 6.
        const long long reachable = static_cast<long long>(totalBonds) - 1 - child.savings - child.maxDupBonds();
        if (minAIrequired >= reachable && admitChildToStack(child)) stack.push(child);
    });
}

// The last argument is ignored; the state is always cut.
bool pqLightAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool) {
    std::vector<lightPairMatching> pairs;
    ordinalEnumPP(state, pairs);
    return offerChildren(state, pairs, skipRest, lightFragment, [&](lightAssemblyState& child, lightPairMatching&) {
        if (admitChildToStack(child)) stack.push(child);
    });
}

bool pqLightAssemblyPrint(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool) {
    std::vector<lightPairMatching> pairs;
    ordinalEnumPrint(state, pairs);
    return offerChildren(state, pairs, skipRest, lightFragmentPrint,
                         [&](lightAssemblyState& child, lightPairMatching& pair) {
                             // The recording push rule sees the parent and the pair as well as the
                             // child.
                             if (admitChildToStackPrint(state, child, pair)) stack.push(child);
                         });
}

bool lightEnum(lightAssemblyState& state, std::vector<lightPairMatching>& pairs) {
    // The rules are {no cut, plain tables, size limit}.
    return ordinalLevels(state, pairs, {false, false, true});
}
