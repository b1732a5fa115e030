// Definitions of the string mode's program-wide variables, with their values
// at program start; the roles are in string_globals.h.
#include "suite/strings/string_globals.h"

std::string originalString;
int fileNo = 0;

bool atomSplit = true;
bool reflect = false;
bool suppressUpdate = false;

std::unordered_map<std::string, int> stringKey;
intervalIdTable pairHash;
std::unordered_map<std::string, std::pair<int, int>> stringKeyPrint;
intervalIdPrintTable pairHashPrint;
std::unordered_map<int, std::vector<int>> rollingHashTable;
intervalIdTable initialHash;

std::vector<std::vector<std::vector<int>>> aknTable;
std::vector<std::vector<maskList>> flattenedTable;
std::vector<std::vector<maskList>> combinedTable;

heldStringPathway heldBinaryPathway;
