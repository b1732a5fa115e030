// Older stack searches of the string mode, beside string algorithms 1 and
// 2; nothing calls them. Two complete per-line searches on the plain memo,
// one branching on every duplicate of every length (bnbString) and one with
// the greedy bound at the top of the stack (bnbString2); three expansions no
// loop runs; and the console dump of a state.
#pragma once

#include <fstream>
#include <stack>
#include <vector>

#include "suite/strings/string_types.h"

// Per-line drivers: the set-up of string algorithm 1 without pathway, each
// with its own loop; the index and "\n" go to `out`.
int bnbString(std::ofstream& out);
int bnbString2(std::ofstream& out);

// The plain-memo loop with the state bound at the top and best lowered at
// every expansion, expanding with stringAssembly.
int bnbStringLoop(bool flag, std::stack<stringAssemblyState>& stack);
// Every pair of stringEnum, pruned by the state bound before it is stored.
bool stringAssembly(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool flag, bool first,
                    int& best);

// The plain-memo loop with newStringBnb3 at the top; only a better index is
// recorded, with its "time: " line.
int bnbStringLoop2(bool flag, std::stack<stringAssemblyState>& stack);
// As stringAssembly, enumerating the first state with initialStringEnum
// (which fills the occurrence lists the loop's bound reads).
bool stringAssembly2(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool flag, bool first,
                     int& best);

// The topological pairs without clearing and without a bound; children keep
// the cap INT_MAX.
bool stringAssemblyTopo(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool flag, bool first);
// The pathway-record expansion over the topological pairs; the first state
// also runs initialStringEnum for its tables; children keep the cap INT_MAX.
bool stringAssemblyPrintTopo2(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool flag,
                              bool first, int& best);

// The clearing steps of the topological enumeration alone: fills `cleared`
// (pairs of equal candidates that nothing overlaps) and the pieces, never
// numbers candidates and never lists pairs. Whether an occurrence was marked.
bool stringEnumClear(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                     std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces,
                     std::vector<interval>& cleared);
// Pushes the state that clearing makes, its savings the parent's plus the
// clearing's. False, with nothing pushed, when nothing is cleared.
bool stringAssemblyClear(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool flag, bool first);
