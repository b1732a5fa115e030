// String algorithm 0 (and the search of the string unit test): the exact
// assembly index of one string by a depth-first branch and bound. Each step
// enumerates every repeated substring of its state, grown one character per
// round and grouped by canonical id, branches on every pair of disjoint
// occurrences, longest substrings first, prunes with the greedy string bound
// and skips states already reached with as many saved units.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "suite/strings/string_types.h"

// The start every per-line driver shares: totalBonds, the root's intervals,
// `best` (and minAIfound) at the string's length - 1. False, with that index
// written to `out`, when the string has no interval to search.
bool startLine(stringAssemblyState& root, int& best, std::ostream& out);

// The tables of one line's search emptied: with `path`, those of the pathway
// road (records, pathway ids) and the pathway file named `*path`; without,
// those of the plain road (ids and memo).
void clearLineTables(const std::string* path);
// The root's pathway record, filed in pathAssemblyMap under `key`.
void fileRootRecord(stringAssemblyState& root, std::vector<int> key);

// Per-line drivers: search originalString and write the index and "\n"; the
// recording twin also writes the string pathway file for `path`.
int bnbStringRec(std::ostream& out);
int bnbStringRecPrint(std::ostream& out, std::string& path);

// One recursion level; `rolling` only for the root (it fills the occurrence
// lists the bound reads).
void stringRecAssembly(stringAssemblyState& state, int& best, bool rolling);
void stringRecAssemblyPrint(stringAssemblyState& state, int& best, bool rolling);

// The enumeration of one state into its sets by length (level k: substrings
// of k + 2), the coverage of its length-2 pairs and the runs of that
// coverage per interval (the pieces stringFragment builds children from).
// A spent time budget, tested before every occurrence and set, ends it with
// the levels partial and interruptFlag set.
void stringRecEnum(stringAssemblyState& state, std::vector<std::map<int, stringSet>>& byLength,
                   std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces, bool rolling);

// The occurrences of length 2 inside the intervals, interval by interval:
// the seeds of every string enumeration.
std::vector<stringMatching> lengthTwoOccurrences(const std::vector<interval>& intervals);
// Canonises every run of every covered map and lists them per interval.
void piecesOfCoverage(std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces);
