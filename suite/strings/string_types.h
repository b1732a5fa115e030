// The types every string search of veltrix-suite works on: an occurrence of
// a substring inside one interval of a state, a duplicate pair, the union of
// equal-length intervals, the set of the occurrences of one substring, and
// the search state. A substring is an interval (start, length) of
// originalString.
//
// Every member function of these types is declared here, also those that
// later parts of the program define (the state's print, Part of the older
// string searches), so that adding a search never reopens a type.
#pragma once

#include <climits>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calculator/shared/id_vector_hash.h"

struct assemblyPath;

// An interval (start, length) of originalString.
using interval = std::pair<int, int>;
// Pair-keyed containers of the string code hash like the memo keys: the pair
// as the id vector of its two members.
using intervalHash = idVectorHash;

// One occurrence of a substring inside the current state.
struct stringMatching {
    int start = 0;
    int length = 0;            // units (characters)
    unsigned long host = 0;    // index of the state interval that holds it
};

// Two occurrences of one substring that can coexist.
struct stringPairMatching {
    interval first;            // kept: interval 0 of the child
    interval second;           // removed: rebuilt by reusing the first
    int firstHost = 0;
    int secondHost = 0;
    int size = 0;              // substring length; the step saves size - 1
};

// The union of intervals that all have the same length.
struct fixedIntervalMap {
    std::map<int, int> runs;   // start -> length, disjoint, ascending
    int covered = 0;           // positions in the union (exact while starts come in order)
    int length = 2;            // the fixed length of every interval inserted
    bool split = false;        // an insertion fell before a run without reaching it

    fixedIntervalMap() = default;
    explicit fixedIntervalMap(int fixedLength) : length(fixedLength) {}
    // Adds [start, start + length).
    void insert(int start);
};

// level maps of the topological enumerations: interval -> (value, index).
using intervalLevel = std::unordered_map<interval, std::pair<int, int>, intervalHash>;

// All occurrences of one substring within one enumeration round.
struct stringSet {
    unsigned long size = 0;                  // length of its occurrences
    std::vector<fixedIntervalMap> unions;    // per state interval, of fixed length size
    std::vector<stringMatching> matches;     // in the order added
    std::unordered_set<std::pair<int, int>, intervalHash> examined;  // (i, j) looked at by matchList(a, ...)

    stringSet() = default;
    stringSet(unsigned long length, unsigned long hosts);

    // Adds an occurrence and its start to the union of its interval.
    void insert(const stringMatching& m);
    // Whether two occurrences of the set can form a duplicate (from the unions).
    bool hasDuplicate() const;

    // Every compatible pair, i before j.
    void matchList(std::vector<stringPairMatching>& pairs);
    // The pairs, and the growth by one unit of every paired occurrence that
    // can still grow inside its interval; true when some occurrence has a partner.
    // With `timed` (the exact search), a spent time budget ends the pairing
    // part done, with interruptFlag set.
    bool matchList(std::vector<stringMatching>& grown, std::vector<stringPairMatching>& pairs,
                   std::vector<interval>& intervals, bool timed = false);
    // The same, recording both copies of every pair in `covered`.
    bool matchList(std::vector<stringMatching>& grown, std::vector<stringPairMatching>& pairs,
                   std::vector<fixedIntervalMap>& covered, std::vector<interval>& intervals, bool timed = false);
    // The pairs of occurrence a not examined before.
    void matchList(int a, std::vector<stringPairMatching>& pairs, std::vector<interval>& intervals);
    // The covered overload without listing pairs.
    bool matchListRec(std::vector<stringMatching>& grown, std::vector<fixedIntervalMap>& covered,
                      std::vector<interval>& intervals, bool timed = false);
    // Topological marking from the second round on, and in the first round.
    bool topo(std::vector<stringMatching>& grown, intervalLevel& level, std::vector<interval>& intervals, int value);
    bool topo(std::vector<stringMatching>& grown, intervalLevel& level, std::vector<fixedIntervalMap>& covered,
              std::vector<interval>& intervals, int value);
};

// Two occurrences coexist: different intervals, or no overlap (touching end
// to start is allowed); never with itself.
bool compatible(const stringMatching& a, const stringMatching& b);

// Orders of candidate pairs (first member: the kept interval).
using candidatePair = std::pair<interval, interval>;
bool ppCompare(candidatePair& x, candidatePair& y);
bool ppCompare2(candidatePair& x, candidatePair& y);

// The string search state.
struct stringAssemblyState {
    std::vector<interval> intervals;  // pieces still to build; interval 0 the kept copy of the last step
    int savedBonds = 0;               // index = totalBonds - 1 - savedBonds
    int ix = 0;                       // assemblyIx on entering the memo
    int depth = 1;                    // level; parent's + 1
    int cap = INT_MAX;                // longest candidate of the parent (topological expansion)
    assemblyPath* path = nullptr;     // pathway record, owned by pathAssemblyMap

    // Memo keys: interval ids (-1 without one), slot 0 first, slots 1.. sorted.
    std::vector<int> hashf2();
    std::vector<int> hashf2Print();
    // Upper bound on the units duplication can still save.
    int maxDupBonds();
    // Console dump (older string searches).
    void print();
};
