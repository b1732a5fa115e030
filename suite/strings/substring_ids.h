// Canonical ids of substrings: an int equal for two intervals exactly when
// their texts are equal, handed out 0, 1, 2, ... in first-seen order of
// texts, in the plain tables or (printPathway) the pathway tables, which also
// number the distinct intervals of each text from 1.
#pragma once

#include <string>

#include "suite/strings/string_types.h"

// The text of an interval of originalString (length + 1 characters when
// atomSplit is clear).
std::string intervalText(const interval& span);

int canonise(interval& span);
// The id the table of the mode (pathway or plain) holds for the interval, -1
// when it holds none; nothing is changed and no text is built.
int storedIntervalId(const interval& span);
// As canonise, and the start is appended to the id's list in rollingHashTable.
int canoniseRollingHash(interval& span);
// Sorts every list of rollingHashTable ascending (duplicates stay).
void sortRollingHash();
