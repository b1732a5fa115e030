// Definitions of the program-wide variables of veltrix-suite, with their
// values at program start; the roles are in globals.h.
#include "suite/core/globals.h"

#include "suite/core/search_state.h"

#include "suite/core/help_text.h"

// Defaults of the settings that have an option (runTime's is in
// calculator/shared/run/run_state.h, enumMax's in
// calculator/shared/shared_state.h).
constexpr int DEFAULT_DISCHARGE_FREQUENCY = 30000000;
constexpr int DEFAULT_FUSION_THRESHOLD = 1000;

// The rest of the shared variables: calculator/shared/shared_state.cpp and
// calculator/shared/run/run_state.cpp.
const char* const programName = "veltrix-suite";
std::string helpstring = SUITE_HELP_TEXT;

int DISCHARGE_FREQUENCY = DEFAULT_DISCHARGE_FREQUENCY;
int searchDepth = 1;
int algoType = 0;
bool runStrings = true;
int fusion_depth = 0;
int searchDepthIncrement = 0;
std::string pathwayFolder = "stringPathways";

int fusion_threshold = DEFAULT_FUSION_THRESHOLD;
int candidates_threshold = fusion_threshold / 2;
bool terminateEarly = false;
int minAIrequired = -1;
bool globalPrint = false;
int currLightKey = 0;
bool isBattery = false;
const edgeMask oneBit(1);

int recursiveCount = 1;
assemblyPath* minAssemblyPath = nullptr;
const roadStep<assemblyPath>* searchRoad = nullptr;
keptRoad<assemblyPath> bestRoad;
int assemblyIx = 0;
std::clock_t startTime = 0;
bool interruptFlag = false;
processorTimeWatch runTimeWatch;
int totalBonds = 0;
std::string moleculeName;
std::vector<edgeTriple> removedEdges;
bool printPathway = false;
std::string stringPathwayFileName;
bool writeToIgnore = false;

int truncateTime = 0;
int dagSortTime = 0;
int enumTime = 0;
int ufdsMaskTime = 0;
int fragmentTime = 0;
int canonTime = 0;
int assemblyHashTime = 0;
int splitTime = 0;
int shadowTime = 0;
int sortTime = 0;
int aknTime = 0;

molGraph originalMolecule;
std::vector<std::string> fluff;
std::vector<double> coords;
std::unordered_map<uint64_t, int> edgeListHash;

lightKeyTable lightKey;
lightMaskTable lightMaskHash;
lightKeyPrintTable lightKeyPrint;
lightMaskPrintTable lightMaskHashPrint;
lightKeyTable overlapKey;
lightMaskTable overlapMaskHash;
std::unordered_map<std::string, int> atomMaskHash;
std::unordered_map<std::string, int> metaKey;
std::vector<metaNode> metaGraph(1);
std::vector<std::vector<std::vector<int>>> factorials(9);

lightMemoMap lightAssemblyMap;
shardedTable<std::unordered_set<apWrapper>> pathAssemblyMap;
std::vector<assemblyPath*> unlinkedPathRecords;

namespace {
// The set owns its records. Defined after it in this file, this guard is
// destroyed first at process end (also after exit()), and frees the records
// of the last calculation, which no later clearing reaches.
struct pathRecordsOwner {
    ~pathRecordsOwner() { clearPathMap(); }
} pathRecordsAtExit;
}  // namespace

std::vector<dagLevel> dag;
std::vector<std::unordered_map<edgeMask, dagNode>> dagShadow;
std::vector<std::unordered_map<edgeMask, dagNode>> dagTopo;
std::vector<dagLevel> tempDag;
std::vector<std::vector<intDagAux>> intDag;

std::vector<reconstructedState> minAssemblyPathway;

ordinalMap ordinalAssemblyMap;
std::unordered_map<std::vector<int>, std::vector<std::pair<int, int>>, idVectorHash> ordinalAssemblyArray;
int shadowCount = 0;
