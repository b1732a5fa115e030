// Program-wide variables that the shared code reads and writes; the shared
// code reaches them only through this header. shared_state.cpp defines them,
// and each program links its own copy of it, so the two programs never share
// a variable. The one that differs between the programs, helpstring, each
// program defines in its own globals source (calculator/globals.cpp,
// suite/core/globals.cpp). The run's own values (programName, inputFileName,
// minAIfound, runTimeMax) are declared in run/run_state.h, which this header
// includes, so that calculator/shared/run/ needs nothing of the molecule.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "calculator/shared/run/run_state.h"

using setterFunction = void (*)(std::string&);

// Search graph of the current calculation (after the single-kind bonds are
// taken out) and its edge list; bit k of every search mask is edge k.
extern molGraph targetMolecule;
extern std::vector<edgeTriple> univEdgeList;
// Edge list of the molecule as read; printed as the pathway's file graph.
extern std::vector<edgeTriple> originalEdgeList;
// One bit per edge of univEdgeList: the root state's only fragment.
extern edgeMask allEdges;

// Makes `searchGraph` the search graph of the current calculation: sets
// targetMolecule, univEdgeList and allEdges, after refusing (naming
// inputFileName) a graph whose edges do not fit the edge masks.
void installSearchGraph(molGraph searchGraph);

// Per atom of targetMolecule that fits the masks: the edges of univEdgeList
// at it; set by installSearchGraph. A subgraph grows by one bond exactly by
// the edges at its atoms, so the growth reads these and looks at no other
// edge.
extern std::vector<edgeMask> edgesAtAtom;
// The edges at any atom of `atoms`.
edgeMask edgesTouchingAtoms(const edgeMask& atoms);
// The edges sharing an atom with any edge of `edges` (those included).
edgeMask edgesTouchingEdges(const edgeMask& edges);

// Atom type -> code 5, 10, 15, ... in order of first sight; never cleared.
extern std::unordered_map<std::string, int> atypeHash;

// Option table: key -> setter; filled by the program's fillFptrTable.
extern std::unordered_map<std::string, setterFunction> fptrTable;
extern std::string helpstring;

// Settings shared by both option tables, with their values at start
// (runTimeMax, option runTime: run/run_state.h).
constexpr int DEFAULT_ENUM_MAX = 50000000;
extern int ENUM_MAX;     // limit on distinct subgraphs of an enumeration; DEFAULT_ENUM_MAX; option enumMax
extern bool isPathway;   // write the pathway file; true; option pathway
