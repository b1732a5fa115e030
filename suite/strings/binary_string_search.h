// String algorithm 3, the binary-string search: a stack branch and bound
// that leaves duplicates of length 2 out of its branching and completes every
// popped state with the best reuse of 2-character blocks from the binary
// tables; that reachable estimate is the incumbent and the result. The
// recording twin then restarts from the best state, branching on duplicates
// of length 2 and 3 only, so the pathway shows a concrete assembly. Until
// that second phase ends, the pathway of its best is held with it (the
// state's record chain and a concrete block reuse, heldBinaryPathway), so an
// interrupt writes a pathway that reaches the index it reports.
#pragma once

#include <ostream>
#include <stack>
#include <string>
#include <vector>

#include "suite/strings/string_types.h"

// Per-line drivers. A line that is not binary gets "?" and a message, and no
// tables and no pathway.
int aknStringPlus(std::ostream& out);
int aknStringPrint(std::ostream& out, std::string& path);
// The plain per-line driver with `loop` as its loop.
int binaryStringLine(std::ostream& out, int (*loop)(bool, std::stack<stringAssemblyState>&));
// An expansion of the binary search: (state, stack, flag, first, best).
using binaryExpansion = bool (*)(stringAssemblyState&, std::stack<stringAssemblyState>&, bool, bool, int&);
// Phase 1 in its earlier form: the block-reuse estimate only lowers best
// (no line, no minAIfound), the state bound prunes at the top, minAIfound
// follows best before every expansion, and `expansion` expands.
int olderEstimateLoop(bool flag, std::stack<stringAssemblyState>& stack, binaryExpansion expansion);
// The loops (the recording one with its second phase).
int aknStringLoopPlus(bool flag, std::stack<stringAssemblyState>& stack);
int aknStringLoopPrint(bool flag, std::stack<stringAssemblyState>& stack);
// Expansions.
bool truncatedStringAssemblyPlus(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool flag,
                                 bool first, int& best);
bool truncatedStringAssemblyPrint(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool flag,
                                  bool first, int& best);
bool aknPrint(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool flag, int& best);
// Enumerations: without length-2 pairs (with the cap of interval 0, or none
// at the root), and of lengths 2 and 3 only.
bool truncatedStringEnum(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                         std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces);
bool truncatedStringEnumInitial(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                                std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces);
bool stringEnum_L2(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                   std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces);
