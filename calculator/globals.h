// Every program-wide variable of veltrix, declared once. Each line says what
// the variable holds, its value at start, and who writes it. The shared
// variables (search graph, edge lists, option settings) come from
// shared_state.h, and the run's own (run/run_state.h) through it.
#pragma once

#include <bitset>
#include <csignal>
#include <ctime>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "calculator/enumeration.h"
#include "calculator/memo_records.h"
#include "calculator/search_state.h"
#include "calculator/shared/mask_set.h"
#include "calculator/shared/mask_words.h"
#include "calculator/shared/molecule_graph.h"
#include "calculator/shared/ring_hash.h"
#include "calculator/shared/run/run_limits.h"
#include "calculator/shared/search_road.h"
#include "calculator/shared/sharded_table.h"
#include "calculator/shared/shared_state.h"

// Settings (front_end.cpp's setters write them; flagParser runs once).
// ENUM_MAX (50000000) and isPathway (true): shared_state.h; runTimeMax (-1):
// run/run_state.h.
extern bool removeHydrogens;       // drop atoms typed "H" from molfiles; false
extern bool disjointCompensation;  // report index - pieces + 1; false

// Run state (programName "veltrix" and inputFileName: run/run_state.h).
extern std::string moleculeName;    // pathway file name; "" until assemblyCalculator finds a file
// minAIfound (best index so far, for the interrupt line): run/run_state.h.
extern assemblyPath* minAssemblyPath;  // memo record of the best state; null; set by the search
// The steps from the root to the state being searched; null at the root;
// each step put on by memoAndRecurse for its child's search.
extern const roadStep<assemblyPath>* searchRoad;
// The masks of minAssemblyPath's road for the pathway writer; empty; kept
// by the search at each improvement and new step of a record on it,
// emptied by clearPathMap.
extern keptRoad<assemblyPath> bestRoad;
extern std::vector<edgeTriple> removedEdges;  // bonds taken out before the search; filled by improvedBnB
extern clock_t startTime;           // processor clock at the start of improvedBnB; 0
extern bool interruptFlag;          // time limit exceeded; false; set by the searches, never cleared
extern processorTimeWatch runTimeWatch;  // when the time checks read the clock next; set by timeLimitReached
extern long long recursiveCount;    // search steps; 1; raised by every search call
extern long long assemblyIx;        // states entered in the memo; 0; raised by the memo rule
extern int totalBonds;              // bonds of the molecule as read; 0; set by improvedBnB

// Graphs of the current calculation (targetMolecule, univEdgeList,
// originalEdgeList and allEdges: shared_state.h).
extern molGraph originalMolecule;   // the molecule as read (after hydrogen removal)

// Canonical ids (canonical_ids.cpp); emptied by improvedBnB. The mask table
// is a flat one: it grows to tens of millions of masks, and a flat table
// answers the interrupt while it grows, where a standard map's rehash is one
// call of seconds.
extern flatMaskMap<std::pair<int, int>> bitsetHashTable;  // mask -> (id, ordinal)
extern std::unordered_map<graphHash, std::pair<int, int>> graphHashMap;    // class -> (id, mask count)

// Subgraph DAG of the root enumeration; filled once by convertDag.
extern std::vector<std::vector<dagNode>> DAG;

// Memo of visited states; owns its records until clearPathMap.
extern shardedTable<std::unordered_set<apWrapper>> pathAssemblyMap;

// Option table (shared_state.h) and help text.
