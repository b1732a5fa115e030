// Every program-wide variable of the string mode of veltrix-suite, declared
// once, with its role, its value at program start and who writes it. The
// variables the string mode shares with the graph mode (printPathway,
// stringPathwayFileName, totalBonds, the memo tables, the timers aknTime
// and the rest) are in suite/core/globals.h.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "suite/core/core_types.h"
#include "suite/strings/string_types.h"

// ---- The current input string ----
// The string of the current line; every interval is read from it. Set by the
// string entries.
extern std::string originalString;
// Lines of the strings file finished so far; 0; the string pathway file name
// carries it.
extern int fileNo;

// ---- Fixed flags (no option, no writer) ----
extern bool atomSplit;       // true: units are characters (false: the joins between them)
extern bool reflect;         // false: a substring matches only its equal text
extern bool suppressUpdate;  // false: the searches print their "time: " lines

// ---- Substring ids (substring_ids.cpp; emptied per string by the drivers) ----
using intervalIdTable = std::unordered_map<interval, int, intervalHash>;
using intervalIdPrintTable = std::unordered_map<interval, std::pair<int, int>, intervalHash>;
extern std::unordered_map<std::string, int> stringKey;                  // text -> id (plain)
extern intervalIdTable pairHash;                                         // interval -> id (plain)
extern std::unordered_map<std::string, std::pair<int, int>> stringKeyPrint;  // text -> (id, intervals so far)
extern intervalIdPrintTable pairHashPrint;                               // interval -> (id, occurrence index)
extern std::unordered_map<int, std::vector<int>> rollingHashTable;       // id -> occurrence starts
extern intervalIdTable initialHash;                                      // root candidate -> number, first-seen order

// ---- Binary-string tables (binary_tables.cpp; rebuilt per string by fillAknTable) ----
using maskList = std::vector<std::pair<int, int>>;  // (kinds mask, repeat count), ascending masks
extern std::vector<std::vector<std::vector<int>>> aknTable;
extern std::vector<std::vector<maskList>> flattenedTable;
extern std::vector<std::vector<maskList>> combinedTable;

// ---- The binary search's best pathway (binary_string_search.cpp; emptied per string by its drivers) ----
// The pathway of the best the binary search reports, held apart from the
// records so that what it reports and what an interrupt writes stay one
// assembly: copies of the record chain of its best state (root first, each
// copy's parent the copy before it; later rewrites of the records leave
// them as they are), and the block reuse that completes that state, steps
// {kept copy, reused copy} that have no record. The string pathway writer
// adds the completion after the chain's steps when minAssemblyPath is the
// last copy.
struct heldStringPathway {
    std::vector<assemblyPath> chain;
    std::vector<std::vector<interval>> completion;
};
extern heldStringPathway heldBinaryPathway;
