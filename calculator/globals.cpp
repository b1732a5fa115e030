// Definitions of veltrix's program-wide variables; roles in globals.h.
#include "calculator/globals.h"

#include "calculator/front_end.h"

// The rest of the shared variables: calculator/shared/shared_state.cpp and
// calculator/shared/run/run_state.cpp.
const char* const programName = "veltrix";
// The VELTRIX_HELP_TEXT macro reaches this file through front_end.h.
std::string helpstring = VELTRIX_HELP_TEXT;

bool removeHydrogens = false;
bool disjointCompensation = false;

std::string moleculeName;
// Points at a record that pathAssemblyMap owns; recoverPathway2 follows its parent links back to
// the first record.
assemblyPath* minAssemblyPath = nullptr;
const roadStep<assemblyPath>* searchRoad = nullptr;
keptRoad<assemblyPath> bestRoad;
std::vector<edgeTriple> removedEdges;
clock_t startTime = 0;
bool interruptFlag = false;
processorTimeWatch runTimeWatch;
long long recursiveCount = 1;
long long assemblyIx = 0;
int totalBonds = 0;

molGraph originalMolecule;

// Handed with graphHashMap to stepMasksOf when recoverPathway2 turns step ordinals back into
// masks.
flatMaskMap<std::pair<int, int>> bitsetHashTable;
std::unordered_map<graphHash, std::pair<int, int>> graphHashMap;
std::vector<std::vector<dagNode>> DAG;
shardedTable<std::unordered_set<apWrapper>> pathAssemblyMap;
