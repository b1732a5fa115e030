// What every string search does with its states: the initial intervals of a
// string, the child after one duplication step, and (declared with the
// state type) the memo keys and the simple bound of a state.
#pragma once

#include <string>
#include <vector>

#include "suite/strings/string_types.h"

// The runs of at least two consecutive positions whose character occurs at
// least twice in s (with atomSplit clear: two-character units, every run).
std::vector<interval> preprocessString(std::string& s);
// The same, a unit also repeating when its reversed text occurred before.
std::vector<interval> preprocessStringRev(std::string& s);

// Fills the fresh `child` with the state after duplicating `pair`: the first
// copy as interval 0, the rest of its host run(s) around the copies (parts of
// two or more units), then every other run of `pieces` (one list per parent
// interval, as the enumeration left them). `flag` is not read. A pair whose
// copy lies in no run of its list is skipped: false, the child untouched.
bool stringFragment(stringAssemblyState& parent, stringPairMatching& pair, stringAssemblyState& child, bool flag,
                    std::vector<std::vector<interval>>& pieces);
