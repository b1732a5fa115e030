// The memo of visited states of the branch and bound. Its records double as
// the pathway: each names the step that entered its state with the best
// saving seen and the record of the state that step came from.
#pragma once

#include <cstdint>
#include <vector>

#include "calculator/shared/memo_record_key.h"

struct assemblyPath {
    std::vector<int> key;
    int32_t removedBonds = 0;  // best saving with which the state was reached
    // Ordinals of the two copies of the step that entered the state. Wide
    // enough for any class size, so every pathway can be recovered.
    uint32_t left = 0;
    uint32_t right = 0;
    assemblyPath* parent = nullptr;
};

// Element of pathAssemblyMap: equal and hashed by its record's key.
using apWrapper = recordByKey<assemblyPath>;

// Frees every record of pathAssemblyMap and empties it.
void clearPathMap();
