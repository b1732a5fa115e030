// What every graph search of veltrix-suite does with its states: making a
// child by taking one duplicate pair out of a state, and disposing of the
// memo tables. The state and record types and the memo keys are declared in
// core_types.h, the tables in globals.h.
#pragma once

#include "suite/core/core_types.h"

// Fills out.fragments (out passed empty): the kept copy first, then, unless
// `skipRest`, the connected pieces of two or more bonds left of the host
// fragment(s) once both copies are taken out, then the state's other
// non-empty fragments (one without a plain id split into pieces first).
// Every new fragment gets a plain id. The caller sets savings, ix and path.
void lightFragment(lightAssemblyState& state, lightPairMatching& pair, lightAssemblyState& out,
                   bool skipRest = false);
// The same with the pathway id tables.
void lightFragmentPrint(lightAssemblyState& state, lightPairMatching& pair, lightAssemblyState& out,
                        bool skipRest = false);

// Erases every memo entry of lightAssemblyMap whose value is negative.
void dischargeMap();
// Frees every record of pathAssemblyMap, empties it and resets minAssemblyPath.
void clearPathMap();
