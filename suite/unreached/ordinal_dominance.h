// The ordinal dominance search: a stack search whose memo is a dominance
// table. States are grouped by the multiset of ids of every fragment but the
// first; inside a group a state is placed by the id of its fragment 0 and its
// savings, and a new state enters the stack only when no state of the group
// with a smaller (or equal) fragment-0 id holds more savings. No option
// reaches it; it stands beside the reachable searches.
#pragma once

#include <ostream>
#include <stack>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "suite/core/core_types.h"

// The whole run: set-up, the loop, "shadowCount: " on the console and the
// index and "\n" to `out`.
void ordinalLight(molGraph& input, std::ostream& out);
// Pops and expands until the stack is empty or the target is reached; prints
// "count: " and the pops; returns the best index.
int ordinalLoop(bool skipRest, std::stack<lightAssemblyState>& stack, bool first);
// Offers the children of every pair of `state` to insertOrdinal.
bool ordinalAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool usePP);
// The dominance rule for a child reached with `savings`.
void insertOrdinal(lightAssemblyState& child, std::stack<lightAssemblyState>& stack, int savings);
// Admits only children of a key not known yet.
void insertOrdinalArray(lightAssemblyState& child, std::stack<lightAssemblyState>& stack, int savings);
// Erases the entries of popped states (negative values); keys stay.
void dischargeOrderedMap();

// The duplicate pairs of a state among the classes whose id does not exceed
// that of fragment 0; the PP form also cuts the fragments to the paired bonds
// of the 2-bond level (and of the last level). True when a matching grew.
bool ordinalEnum(lightAssemblyState& state, std::vector<lightPairMatching>& pairs);
bool ordinalEnumPP(lightAssemblyState& state, std::vector<lightPairMatching>& pairs);
// ordinalEnumPP over the pathway tables (lightMaskHashPrint, lightKeyPrint).
bool ordinalEnumPrint(lightAssemblyState& state, std::vector<lightPairMatching>& pairs);

// The level scheme of the ordinal enumerations: `cut` trims the state to
// the paired bonds of the 2-bond and the last level, `print` takes ids from
// the pathway tables; `sizeLimited` drops the id limit and pairs up to the
// bond count of fragment 0 instead (tracing 2-bond ids when globalPrint).
struct ordinalRules {
    bool cut = false;
    bool print = false;
    bool sizeLimited = false;
};
bool ordinalLevels(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, ordinalRules rules);

// Fewer bonds first, then the smaller lightMaskHash id.
struct lmCompare {
    bool operator()(const lightMatching& a, const lightMatching& b) const;
};
