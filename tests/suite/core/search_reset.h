// The suite's search tables, limits and counters back at the values the
// program starts with; shared by the tests and the fuzz targets (which have
// no test framework), so both start every search from the same state.
#pragma once

#include <ctime>

#include "calculator/shared/run/run_limits.h"
#include "suite/core/globals.h"
#include "suite/core/search_state.h"

namespace suitereset {

// The program's start value of DISCHARGE_FREQUENCY.
constexpr int DEFAULT_DISCHARGE = 30000000;

// Limits and counters back at their start values, id tables, memo, pathway
// records, DAGs, dominance table and edge lookup emptied; the search graph is
// left as it is.
inline void resetSearchState() {
    clearPathMap();
    lightMaskHash.clear();
    lightKey.clear();
    lightMaskHashPrint.clear();
    lightKeyPrint.clear();
    lightAssemblyMap.clear();
    dag.clear();
    dagShadow.clear();
    dagTopo.clear();
    tempDag.clear();
    intDag.clear();
    ordinalAssemblyMap.clear();
    edgeListHash.clear();
    removedEdges.clear();
    runTimeMax = DEFAULT_RUN_TIME;
    ENUM_MAX = DEFAULT_ENUM_MAX;
    DISCHARGE_FREQUENCY = DEFAULT_DISCHARGE;
    interruptFlag = false;
    startTime = std::clock();
    minAIfound = -1;
}

}  // namespace suitereset
