// The string pathway writer: the chain of pathway records from the best state
// back to the root, turned back into the pairs of intervals each step
// duplicated, the remnant the steps did not produce by copying, and one
// string pathway file per line.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "suite/core/core_types.h"
#include "suite/strings/string_types.h"

// The union of intervals of any length.
struct intervalMap {
    std::map<int, int> runs;  // start -> length, disjoint, ascending, touching runs joined
    bool split = false;
    void insert(const interval& span);
};

// One step of a pathway: the kept (Left) and the removed (Right) copy.
struct reconstructedIntervallist {
    std::vector<interval> copies;
    int unused = 0;
};

// Fills `node` with the step's savings and the occurrence indices of its two
// copies, read from pairHashPrint (an absent copy is entered with (0, 0)).
void insertApWrapperString(assemblyPath* node, int savings, stringPairMatching& pair);

// Writes the pathway file of the current string for `path` (nothing unless
// printPathway is set): into the folder pathwayFolder when it can be entered
// from the directory the program started in, else into that directory.
void recoverStringPathway(const std::string& path);

void printOriginalString(std::ostream& out);
void printRemnantIntervals(intervalMap& remnant, std::ostream& out);
void printStringMatching(std::vector<interval>& step, std::ostream& out);

// The pathway file name for `path`: every "/" replaced by "_", then "_",
// fileNo and "_Pathway".
std::string stringPathwayName(const std::string& path);
