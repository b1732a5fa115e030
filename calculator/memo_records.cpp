// Disposal of the memo records.
#include "calculator/memo_records.h"

#include "calculator/globals.h"

void clearPathMap() {
    for (const apWrapper& w : pathAssemblyMap) delete w.path;
    pathAssemblyMap.clear();
    clearKeptRoad(bestRoad);
}
