// Variants of the substring ids and of the greedy string bound, beside the
// reachable ones; nothing calls them.
#pragma once

#include "suite/strings/string_types.h"

// Numbers intervals, not texts, in initialHash: the number the interval has,
// or (with `insert`) the next number for a new one; -1 for a new interval
// without `insert`, the table unchanged. Equal texts get different numbers.
int canoniseInitial(interval& span, bool insert);
// The id of the mode's table for the interval, -1 when it has none; a lookup
// only.
int canoniseNoInsert(interval& span);
// The greedy cover of newStringBnb3 with no cap on the length of a piece.
int newStringBnbTest(stringAssemblyState& state);
