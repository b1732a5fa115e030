// Definitions of veltrix's program-wide variables; roles in globals.h.
#include "calculator/globals.h"

#include "calculator/front_end.h"

const char* const programName = "veltrix";
std::string inputFileName;
molGraph targetMolecule;
std::vector<edgeTriple> univEdgeList;
std::vector<edgeTriple> originalEdgeList;
edgeMask allEdges;
std::unordered_map<std::string, int> atypeHash;
std::unordered_map<std::string, setterFunction> fptrTable;
std::string helpstring = VELTRIX_HELP_TEXT;

long runTimeMax = -1;
int ENUM_MAX = 50000000;
bool isPathway = true;
bool removeHydrogens = false;
bool disjointCompensation = false;

std::string moleculeName;
int minAIfound = -1;
assemblyPath* minAssemblyPath = nullptr;
std::vector<edgeTriple> removedEdges;
clock_t startTime = 0;
bool interruptFlag = false;
long long recursiveCount = 1;
long long assemblyIx = 0;
int totalBonds = 0;

molGraph originalMolecule;

std::unordered_map<edgeMask, std::pair<int, int>> bitsetHashTable;
std::unordered_map<graphHash, std::pair<int, int>> graphHashMap;
std::vector<std::vector<dagNode>> DAG;
std::unordered_set<apWrapper> pathAssemblyMap;
