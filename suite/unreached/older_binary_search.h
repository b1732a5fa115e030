// The older binary-string search, string algorithm 3 before its pathway
// phase: the block-reuse estimate only lowers best, the state bound prunes at
// the top, and every state (the root included) is enumerated without
// duplicates of length 2. Two lookups over the binary tables stand beside
// it. Nothing calls any of them.
#pragma once

#include <fstream>
#include <stack>

#include "suite/strings/string_types.h"

// Per-line driver, as aknStringPlus with the older loop.
int aknString(std::ofstream& out);
int aknStringLoop(bool flag, std::stack<stringAssemblyState>& stack);
bool truncatedStringAssembly(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool flag, bool first,
                             int& best);

// Bit `a` inserted into `b` and set: the kinds mask of a block kind added
// in front of position a. `a` is a bit position of the block kinds, 0 .. 3;
// other values are outside its domain.
int convert(int a, int b);
// The largest repeat count of combinedTable[p][k]; 0 for an empty list or a
// position or list outside the table.
int queryAknTable(int p, int k);
