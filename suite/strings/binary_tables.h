// The binary-string tables: for every segment of a string over 0 and 1, the
// best reuse of non-overlapping 2-character blocks inside it, kept per set of
// block kinds used, so that the segments of a state merge into the number of
// joins that building each kind once and reusing it saves. Built once per
// string by fillAknTable, read by calcAkn.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "suite/strings/string_globals.h"

// Blocks read as base-2 numbers index 8-slot rows and 16-mask tables, so only
// strings of '0' and '1' may reach the tables: the binary search checks this
// before it fills them.
bool isBinaryString(const std::string& s);

// Clears and rebuilds aknTable, flattenedTable and combinedTable for
// originalString (left empty when it is shorter than 2 or not binary); adds
// its processor time to aknTime.
void fillAknTable();
void akn(unsigned long p);
void skiptake(int k, int p, std::unordered_map<std::string, int>& otherKinds, std::string& firstBlock,
              std::vector<std::vector<int>>& row);
void flatten(unsigned long p);
// The kinds mask of a segment whose first block is of kind `kind` (0 .. 3)
// and whose other kinds are the slot set `slots`: bit `kind` inserted into
// `slots` and set.
inline int kindsMaskWith(int kind, int slots) {
    return (1 << kind) | ((slots >> kind) << (kind + 1)) | (slots & ((1 << kind) - 1));
}
void combine(std::pair<int, int> a, std::pair<int, int> b, maskList& out);

// Merges of two segments, of two mask lists, of a segment and a list.
maskList aknMerge(std::pair<int, int> a, std::pair<int, int> b);
maskList aknMerge(maskList& x, maskList& y);
maskList aknMerge(std::pair<int, int> a, maskList& y);
// The merge of segments[range.first] .. segments[range.first + range.second - 1].
maskList aknRecursiveMerge(std::vector<std::pair<int, int>>& segments, std::pair<int, int> range);
// The largest repeat count of the merge of every segment; 0 when it is empty.
int calcAkn(std::vector<std::pair<int, int>>& segments);

// A concrete reuse of blocks inside `segments` saving `wanted` joins (at
// most, when no selection saves that many): steps {kept block, block built
// from it}, each of length 2 and saving one join. The reused blocks overlap
// neither each other nor any kept block, and each kind keeps its first
// block. Reads originalString only (no table), which must be binary.
std::vector<std::vector<interval>> blockReuseSteps(const std::vector<interval>& segments, int wanted);
