// The substring id and string bound variants.
#include "suite/unreached/string_variants.h"

#include <climits>

#include "suite/strings/string_bounds.h"
#include "suite/strings/string_globals.h"
#include "suite/strings/substring_ids.h"

int canoniseInitial(interval& span, bool insert) {
    auto known = initialHash.find(span);
    if (known != initialHash.end()) return known->second;
    if (!insert) return -1;
    // The table's size before the emplace is the next free number, so numbers go 0, 1, 2 in
    // insertion order.
    const int number = static_cast<int>(initialHash.size());
    initialHash.emplace(span, number);
    return number;
}

int canoniseNoInsert(interval& span) { return storedIntervalId(span); }

// INT_MAX as the cap allows a piece of any length.
int newStringBnbTest(stringAssemblyState& state) { return greedyStringBound(state, INT_MAX); }
