// The pathway-recording stack branch and bound of graphs.
//
// A record's savings carry the loop's mark: positive while a state of it
// waits on the stack, negated when that state is popped. A record improved
// while its state waits gets a second copy pushed above the first, so the
// newer copy is always popped first and marks the record; the older copy
// then finds a negative value. Expanding it would read the mark as savings
// and flip the record back to "waiting" with nothing on the stack, so it is
// dropped unmarked instead.
#include "suite/unreached/pathway_stack_search.h"

#include <iostream>

#include "suite/core/canonical_ids.h"
#include "suite/core/fragment_dag.h"
#include "suite/core/globals.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_limits.h"
#include "suite/core/search_state.h"
#include "suite/core/search_steps.h"
#include "suite/core/stack_loop.h"
#include "suite/graph/first_enumeration.h"
#include "suite/graph/sorted_dag.h"

namespace {

// Levels `dag` keeps when a first enumeration starts, as the shadow does.
constexpr size_t SEEDED_DAG_LEVELS = SEEDED_SHADOW_LEVELS;

struct pathwayStackPolicy : stackLoopDefaults<lightAssemblyState> {
    bool skipRest = false;
    bool alreadyPopped = false;

    // A time-out still lets this pop run to its end.
    void beforeTop() { timeLimitReached(); }
    void readSavings(lightAssemblyState& s) {
        alreadyPopped = s.path && s.path->savings < 0;
        if (s.path) s.savings = s.path->savings;
    }
    bool admits(lightAssemblyState& s, int best, bool) {
        return !alreadyPopped && mayImprove(s, s.maxDupBonds(), best);
    }
    // The improvement is looked at after the expansion.
    void improve(lightAssemblyState&, int&, bool) {}
    void expand(lightAssemblyState& s, std::stack<lightAssemblyState>& stack, bool first, int& best) {
        topologicalAssemblyPrint(s, stack, skipRest, first, best);
        const int index = totalBonds - 1 - s.savings;
        if (index >= best) return;
        minAIfound = index;
        std::cout << "min AI found so far: " << index << "\n";
        best = index;
        minAssemblyPath = s.path;
    }
    void done(lightAssemblyState& s) {
        if (!alreadyPopped && s.path) s.path->savings = -s.path->savings;
    }
    // Nothing is discharged: the period is where the search stops.
    bool endsAtDischarge(int best) {
        std::cout << "Min AI found: " << best << "\n";
        return true;
    }
    bool heedsTarget() { return false; }
};

template <bool Print>
bool firstEnumeration(lightAssemblyState& state, std::vector<lightPairMatching>& pairs) {
    const int id0 = storedIdOfFragmentZero(state, Print, false);
    dag.resize(SEEDED_DAG_LEVELS);
    bool grew = false;
    enumerateFirstLevels(
        state, id0, pairs,
        [](lightMatching& seed, std::vector<lightMatching>& cur, maskSet& seen) {
            dag[0][seed.edges] = dagEntry(SINGLE_EDGE_ID, {});
            seed.generateTopo(cur, 0, seen);
        },
        [](lightMatching& m) { return Print ? canonisePrint(m.edges, m.cyclic) : m.canonise(); },
        [] { return false; }, [] { dag.emplace_back(); },
        [&](lightSet& set, std::vector<lightMatching>& next, maskSet& seen) {
            return set.matchListTopo(next, pairs, seen);
        },
        grew);
    if (Print)
        purgeDagPrint();
    else
        purgeDag();
    return grew;
}

}  // namespace

bool lightSet::matchListTopo(std::vector<lightMatching>& next, std::vector<lightPairMatching>& pairs, maskSet& seen) {
    return pairAndGrow(*this, &pairs, nullptr, [&](lightMatching& m) { m.generateTopo(next, 0, seen); });
}

bool initialEnumPrint(lightAssemblyState& state, std::vector<lightPairMatching>& pairs) {
    return firstEnumeration<true>(state, pairs);
}

bool initialEnum(lightAssemblyState& state, std::vector<lightPairMatching>& pairs) {
    return firstEnumeration<false>(state, pairs);
}

bool topologicalEnumPrint(lightAssemblyState& state, std::vector<lightPairMatching>& pairs) {
    const int id0 = state.fragments.empty() ? 0 : lightMaskHashPrint[state.fragments[0]].first;
    return dagEnumUpTo(state, pairs, id0);
}

bool topologicalAssemblyPrint(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest,
                              bool first, int best) {
    std::vector<lightPairMatching> pairs;
    if (first)
        initialEnumPrint(state, pairs);
    else
        topologicalEnumPrint(state, pairs);
    // Pushed in pair order: the children of the largest duplicates go on
    // last and are expanded first.
    return offerChildren(state, pairs, skipRest, lightFragmentPrint,
                         [&](lightAssemblyState& child, lightPairMatching& pair) {
                             if (mayImprove(child, child.maxDupBonds(), best) &&
                                 admitChildToStackPrint(state, child, pair))
                                 stack.push(child);
                         });
}

int bnbLightLoopPrint(bool skipRest, std::stack<lightAssemblyState>& stack) {
    pathwayStackPolicy policy;
    policy.skipRest = skipRest;
    unsigned long long pops = 0;
    return stackLoop(stack, policy, NO_INDEX_YET, pops);
}

void bnbLightPrint(molGraph& graph, std::ofstream& out, std::vector<std::string>&) {
    searchFromRoot(graph, out, true, true, [](lightAssemblyState& root, int& best) {
        std::stack<lightAssemblyState> stack;
        stack.push(root);
        best = bnbLightLoopPrint(false, stack);
    });
}
