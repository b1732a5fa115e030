// String algorithm 1 with pathway and string algorithm 2: stack searches
// that keep a pathway record per state as their memo. Algorithm 1 with
// pathway branches on the candidates of the topological enumeration and
// prunes with the state bound; algorithm 2 does the same with the greedy
// bound, prints every improvement and writes its pathway file only in
// pathway mode. The plain enumerations they and the binary search share are
// here as well.
#pragma once

#include <ostream>
#include <stack>
#include <string>
#include <vector>

#include "suite/strings/string_types.h"

// Per-line drivers.
int bnbStringPrint(std::ostream& out, std::string& path, bool topo);
int bnbStringPrint2(std::ostream& out, std::string& path, bool topo, bool writePathway);
// Their loops; `flag` is handed to the expansions unread.
int bnbStringLoopPrint(bool flag, std::stack<stringAssemblyState>& stack, bool topo);
int bnbStringLoopPrint2(bool flag, std::stack<stringAssemblyState>& stack, bool topo);

// Expansions; `best` is read to prune children before they are pushed.
bool stringAssemblyPrintTopo(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool flag, bool first,
                             int& best);
bool stringAssemblyPrint(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool flag, bool first,
                         int& best);
bool stringAssemblyPrint2(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool flag, bool first,
                          int& best);

// The topological enumeration: pairs of the candidates numbered at most as
// the state's interval 0; returns the longest candidate length (at least 2).
int stringEnumTopo(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                   std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces, bool first);

// What differs between the plain enumerations of every length.
struct plainEnumRules {
    bool capFromPrintTable = false;  // the id of interval 0 from pairHashPrint (else pairHash)
    bool noCap = false;              // no id limits the growth
    bool rolling = false;            // record every occurrence in rollingHashTable (and every unit)
    bool truncateLength2 = false;    // length-2 sets mark, cover and grow, but give no pairs
    int lastLevel = 0;               // > 0: occurrences of later levels count as above the cap
};
// The plain enumeration: every accepted set of every length gives its pairs.
bool plainStringEnum(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                     std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces,
                     plainEnumRules rules);
bool stringEnum(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces);
// initialStringEnum into containers that are then dropped, for its effects
// on the tables only: the occurrence lists the greedy bound reads, and the
// ids in its order.
void initialStringEnumForItsTables(stringAssemblyState& state);
// The root enumeration that records the occurrence lists of rollingHashTable.
bool initialStringEnum(stringAssemblyState& state, std::vector<stringPairMatching>& pairs,
                       std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces);
