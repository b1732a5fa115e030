// Occurrence sets of substrings and interval unions: the compatibility rule
// of two occurrences, the pair listings and growth of a set, and the orders
// of candidate pairs. The types are declared in string_types.h.
#pragma once

#include "suite/strings/string_types.h"
