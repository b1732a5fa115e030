// Every program-wide variable of veltrix-suite, declared once. Each line says
// what the variable is, its value at program start and who writes it. The
// variables the shared code also uses (molecule, edge lists, option table,
// ENUM_MAX, isPathway) are declared in calculator/shared/shared_state.h, the
// run's own (programName, inputFileName, minAIfound, runTimeMax) in
// calculator/shared/run/run_state.h, which it includes.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calculator/shared/run/run_limits.h"
#include "calculator/shared/search_road.h"
#include "calculator/shared/sharded_table.h"
#include "calculator/shared/shared_state.h"
#include "suite/core/core_types.h"

// ---- Settings with an option (option_setters.cpp) ----
// runTimeMax (run/run_state.h): processor ticks; -1 at start; option runTime.
// Steps between two discharges of the memo; 30000000 at start; option
// discharge (never 0: the searches take the step count modulo it).
extern int DISCHARGE_FREQUENCY;
// ENUM_MAX (shared_state.h): 50000000 at start; option enumMax.
// Search depth of the crystal approximation; 1 at start; option searchDepth.
extern int searchDepth;
// isPathway (shared_state.h): true at start; option pathway.
// Algorithm of the chosen mode; 0 at start; option algoType.
extern int algoType;
// String mode (true) or graph mode; true at start; option runStrings.
extern bool runStrings;
// Set-fusion depth of the crystal approximation; 0 at start; option fusionDepth.
extern int fusion_depth;
// Increment of the crystal approximation's depth; 0 at start; option sdIncrement.
extern int searchDepthIncrement;
// Folder of the string pathway files; "stringPathways" at start; option
// pathwayFolder (the text unchanged).
extern std::string pathwayFolder;

// ---- Settings without an option (fixed for the whole process) ----
extern int fusion_threshold;      // 1000; set fusion
extern int candidates_threshold;  // fusion_threshold / 2 = 500; set fusion
extern bool terminateEarly;       // false; crystal approximation
extern int minAIrequired;         // -1; stack searches stop at max(it, 0)
extern int currLightKey;          // 0; never reset; the next id selectiveFragment hands out
extern bool globalPrint;          // false; never set; lightEnum traces canonical ids when set
extern bool isBattery;            // false; unit-test batteries pick their folder by it
extern const edgeMask oneBit;     // bit 0 set; shifted to make single-edge and single-atom masks

// ---- Run control ----
extern int recursiveCount;            // 1; search steps, drives the discharge period; never reset
// minAIfound (-1; best index so far, for the interrupt line): run/run_state.h.
extern assemblyPath* minAssemblyPath; // null; record of the best state (pathway searches); reset by clearPathMap
// The steps from the root to the state a recursive graph pathway search is
// in; null at the root; each step put on by searchChild (search_steps.h).
extern const roadStep<assemblyPath>* searchRoad;
// The masks of minAssemblyPath's road for the graph pathway writer; empty;
// kept by recordImprovement and admitRecord, emptied by clearPathMap.
extern keptRoad<assemblyPath> bestRoad;
extern int assemblyIx;                // 0; serial number of memo entries; never reset
extern std::clock_t startTime;        // 0; base of the time budget, set by the drivers that take one
extern bool interruptFlag;            // false; set when the time budget is exceeded; never cleared
extern processorTimeWatch runTimeWatch;  // when the time checks read the clock next; set by timeLimitReached
extern int totalBonds;                // 0; bond count (or string units) of the current input
extern std::string moleculeName;      // empty; graph pathway file name, set by the graph entries
// programName ("veltrix-suite") and inputFileName: run/run_state.h.
extern std::vector<edgeTriple> removedEdges;  // empty; bonds taken out of the search graph (pathway drivers)
extern bool printPathway;             // false; copy of isPathway made by main before a string run
extern std::string stringPathwayFileName;     // empty; string pathway name for the interrupt (string drivers)
extern bool writeToIgnore;            // false; kept for the graph entries, never read

// Timers, in processor ticks; 0 at start; reset and printed by their owners.
extern int truncateTime;      // unit-test batteries
extern int dagSortTime;       // sorted DAG conversion; written only
extern int enumTime;          // string unit test, and the string timers below
extern int ufdsMaskTime;
extern int fragmentTime;
extern int canonTime;
extern int assemblyHashTime;
extern int splitTime;
extern int shadowTime;
extern int sortTime;
extern int aknTime;

// ---- The molecule of the current graph run (set by the graph drivers) ----
// targetMolecule, univEdgeList, originalEdgeList, allEdges (shared_state.h).
extern molGraph originalMolecule;  // empty; the input as read
// Text kept by the molfile reader: header lines, counts line, atom lines and
// normalised bond lines of every molfile read; only grows.
extern std::vector<std::string> fluff;
// x, y, z of every atom line of every molfile read, in file order; only grows.
extern std::vector<double> coords;

// Edge of the search graph by its end atoms: key (min << 32) + max -> edge
// index of univEdgeList. Filled by the crystal approximation's drivers for
// every edge (entries are overwritten, never removed); read by its growth.
extern std::unordered_map<uint64_t, int> edgeListHash;

// ---- Canonical-id tables (canonical_ids.cpp; emptied by the drivers) ----
// The mask tables are flat (mask_set.h); no output depends on their
// iteration order (the renumbering and the pathway tables treat every entry
// on its own).
using lightMaskTable = flatMaskMap<int>;
using lightKeyTable = std::unordered_map<lightHash, int>;
// (id, position of the mask within its class, from 1)
using lightMaskPrintTable = flatMaskMap<std::pair<int, int>>;
// (id, number of distinct masks of the class so far)
using lightKeyPrintTable = std::unordered_map<lightHash, std::pair<int, int>>;

extern lightKeyTable lightKey;                 // plain searches: class -> id
extern lightMaskTable lightMaskHash;           // plain searches: mask -> id
extern lightKeyPrintTable lightKeyPrint;       // pathway searches: class -> (id, count)
extern lightMaskPrintTable lightMaskHashPrint; // pathway searches: mask -> (id, position)
extern lightKeyTable overlapKey;               // set fusion; never emptied
extern lightMaskTable overlapMaskHash;         // set fusion; never emptied
// Canonical tree string -> key 1, 2, ... in order of first sight; never
// emptied (the fragment hashing and the compression experiment).
extern std::unordered_map<std::string, int> metaKey;
// Tree compression: the folded branches, interned; index 0 is a placeholder
// so that every real node's negated index is negative. Only grows.
extern std::vector<metaNode> metaGraph;
// Every permutation of 0 .. n-1 in entry n (1 .. 8), filled by fac(); entry 0
// stays empty. Empty entries at start.
extern std::vector<std::vector<std::vector<int>>> factorials;
// Set fusion: multiset of shared atom types -> atom-overlap id 1, 2, ... in
// order of first sight; never emptied.
extern std::unordered_map<std::string, int> atomMaskHash;

// ---- Memo tables (search_state.cpp) ----
using lightMemoMap = shardedTable<std::unordered_map<std::vector<int>, int, idVectorHash>>;
// Plain searches: state key -> best savings (negative: handled by a stack
// search, removed by dischargeMap). Emptied by the drivers.
extern lightMemoMap lightAssemblyMap;
// Pathway searches: owns every record; freed by clearPathMap.
extern shardedTable<std::unordered_set<apWrapper>> pathAssemblyMap;
// Records a purge took out of pathAssemblyMap; other records' parents may
// still point at them, so they live until clearPathMap frees them too.
extern std::vector<assemblyPath*> unlinkedPathRecords;

// ---- Fragment DAGs ----
// Level k: mask of a connected subgraph of k + 1 bonds -> (canonical id,
// masks one bond larger recorded as grown from it). Written by
// lightMatching::generateTopo and the DAG sorting; emptied by the drivers.
using dagEntry = std::pair<int, std::vector<edgeMask>>;
// Hashed a word at a time: the walks over a level that a run reaches (the
// purge, the renumbering) treat every node on its own, so no output depends
// on their order (see calculator/shared/sharded_table.h).
using dagLevel = shardedTable<std::unordered_map<edgeMask, dagEntry, maskHash>>;
extern std::vector<dagLevel> dag;
// Shadow DAG of the stack searches before sorting; empty at start.
extern std::vector<std::unordered_map<edgeMask, dagNode>> dagShadow;
// Topological fragment DAG (unreached searches): built by sortDagTopo for a
// root state, read by the later enumerations; emptied by their drivers.
extern std::vector<std::unordered_map<edgeMask, dagNode>> dagTopo;
// Integer DAG experiment (suite/unreached): the pruned copy of dagShadow,
// alive only between dagShadowInt and restoreDag, and the integer-indexed
// copy, kept until the next conversion.
extern std::vector<dagLevel> tempDag;
extern std::vector<std::vector<intDagAux>> intDag;

// ---- Ordinal dominance search (suite/unreached; no option reaches it) ----
// Ordinal key (ids of fragments 1.., sorted) -> (id of fragment 0 -> savings,
// negative once popped). Emptied by ordinalLight; entries erased by
// domination and by dischargeOrderedMap.
using ordinalMap = std::unordered_map<std::vector<int>, std::map<int, int>, idVectorHash>;
extern ordinalMap ordinalAssemblyMap;
// Keys entered by insertOrdinalArray with empty lists; never read.
extern std::unordered_map<std::vector<int>, std::vector<std::pair<int, int>>, idVectorHash> ordinalAssemblyArray;
// Inner entries erased as dominated; 0 at start, never reset.
extern int shadowCount;

// Rebuilt pathway states of the molecule-fragment pathway writer; emptied by
// recoverPathway2.
extern std::vector<reconstructedState> minAssemblyPathway;
