// Graph algorithm 0: the exact recursive search for the assembly index of a
// molecule, and the step rules it shares with the other graph searches.
//
// The search is a depth-first branch and bound over lightAssemblyState
// values. The first level enumerates the whole search graph (and builds the
// fragment DAG); every later level enumerates its state from that DAG. Each
// function exists as a plain form and a pathway-recording twin (suffix Print)
// that share one body, so both visit the same states in the same order.
#pragma once

#include <ostream>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "calculator/shared/run/run_limits.h"
#include "suite/core/core_types.h"

// Drivers: set up the program-wide search data from `input`, run the search
// and write the index and "\n" to `result`; the recording twin also writes
// the pathway file.
void dagRecursive(molGraph& input, std::ostream& result);
void dagRecursivePrint(molGraph& input, std::ostream& result);

// First level: the root state; `result` only receives the enumeration-limit
// notice.
void initialRecAssembly(lightAssemblyState& state, int& best, std::ostream& result);
void initialRecAssemblyPrint(lightAssemblyState& state, int& best, std::ostream& result);

// Every later level.
void dagRecAssembly3(lightAssemblyState& state, int& best);
void dagRecAssemblyPrint(lightAssemblyState& state, int& best);

// ---- Step rules shared by the graph searches ----

// Program-wide search data for one molecule: starts the clock (unless
// `startClock` is false: then the time limit counts from process start), empties the
// id tables, memo and DAG the search uses (`recording`: the pathway tables
// and the pathway records), and installs the preprocessed search graph with
// the removed bonds listed in removedEdges.
void prepareSearch(molGraph& input, bool recording, bool startClock = true);
// The root state: one fragment holding every edge of the search graph.
lightAssemblyState rootState();

// The step and memo counters are never reset; past the largest int they
// wrap around instead of overflowing.
int nextCount(int count);

// Records `state` as the best so far when its index is below `best`: best,
// minAIfound, minAssemblyPath and the progress line.
void recordImprovement(lightAssemblyState& state, int& best);
// Discharges the memo (with its console line) when `count` is a multiple of
// DISCHARGE_FREQUENCY.
void dischargeOnPeriod(int count);
// Whether a wide pop counter of the stack loops has reached a discharge
// period; a negative DISCHARGE_FREQUENCY acts as its absolute value, 0 as
// never.
bool dischargeDue(unsigned long long count);

// The first thing of every search call: counts the step, tests the time
// limit, records an improvement (best, minAIfound, minAssemblyPath and the
// progress line) and discharges the memo on its period. False when the call
// must return at once.
bool searchStepPrologue(lightAssemblyState& state, int& best);

// The size table of a later level (lightAssemblyState::maxDupBonds) as
// its running maximum: entry s - 2 bounds duplicates of s bonds or fewer.
std::vector<int> sizeTableMaxima(lightAssemblyState& state, int lastSize, std::vector<std::vector<edgeMask>>& coverage);

// Bound of a valid set of `size` bonds per member at a later level: the
// overlap bound over the coverage of the level's valid sets so far
// (`covered`, with the fragments' bond counts `bonds`), or the size table,
// whichever is larger.
int laterSetBound(lightAssemblyState& state, std::vector<int>& bonds, int size, std::vector<edgeMask>& covered,
                  const std::vector<int>& maxima);

// Bound of a child made at a later level from a pair of `pairSize` bonds;
// `total` is the union of the pair's set, `running` that of the level's
// valid sets so far.
int laterChildBound(lightAssemblyState& child, edgeMask& total, edgeMask& running, int pairSize);

// Whether a child whose bound says it can still save `bound` bonds may beat
// the best index.
bool mayImprove(const lightAssemblyState& child, int bound, int best);

// Memo rule for a child that passed its bound: true when the child is to be
// expanded (new state, or one reached with strictly more savings). The
// plain form keeps best savings in lightAssemblyMap; the recording form
// keeps assemblyPath records in pathAssemblyMap and points child.path at the
// record of the best route into the child.
bool admitChild(lightAssemblyState& child);
// The push rule of the graph stack searches, on the signed memo (a value of 0
// or more: the state waits on the stack; negative: it was popped): true when
// the child is to be pushed (a new state, or a popped one reached with more
// savings); a waiting state reached with more savings only has its value
// raised.
bool admitChildToStack(lightAssemblyState& child);
bool admitChildPrint(lightAssemblyState& parent, lightAssemblyState& child, const lightPairMatching& pair);
// The recording form on the signed memo of the stack searches: a known
// record whose magnitude is below the new savings takes the new route and
// the child is pushed, whether the state waits or was popped.
bool admitChildToStackPrint(lightAssemblyState& parent, lightAssemblyState& child, const lightPairMatching& pair);
