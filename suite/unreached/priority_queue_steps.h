// Single expansion steps for graph stack searches on the ordinal
// enumerations, and a level-wise enumeration bounded by the size of fragment
// 0. Nothing calls them and no loop pops what they push; children go onto
// the caller's stack in pair order, whatever the name says about priority.
#pragma once

#include <stack>
#include <vector>

#include "suite/core/core_types.h"

// ordinalEnumPP's pairs (the state is cut), their children under the stack
// push rule, no bound. True when there was a pair.
bool pqLightAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool);
// The same with either ordinal enumeration; a child goes on only when the
// smallest index it could reach is at most minAIrequired.
bool pqLightAssemblyThreshold(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest,
                              bool usePP);
// The recording twin of pqLightAssembly over the pathway tables; an improved
// record is pushed again even while its state waits.
bool pqLightAssemblyPrint(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool);
// Duplicate pairs level by level without an id limit, up to the bond count
// of fragment 0; with globalPrint every 2-bond occurrence prints "canon: "
// and its id. The state is not changed. True when a matching grew.
bool lightEnum(lightAssemblyState& state, std::vector<lightPairMatching>& pairs);
