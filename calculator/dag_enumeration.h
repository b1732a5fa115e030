// Enumeration of a later search state from the subgraph DAG of the root
// enumeration: occurrences are followed from the state's single edges through
// child links that stay inside their fragment, so every id is already known.
#pragma once

#include <map>
#include <vector>

#include "calculator/enumeration.h"
#include "calculator/search_state.h"

// One occurrence in a later state.
struct potentialDuplicate {
    edgeMask mask;
    int32_t node;      // position of its node in its DAG level
    int32_t fragment;  // host fragment of the state
};

struct dagDuplicateSet : duplicateSet<potentialDuplicate> {
    using duplicateSet::duplicateSet;
    bool unpaired = true;  // no member has a coexisting partner yet
};

int dagRecursiveEnumeration(assemblyState& state, std::vector<std::map<int, dagDuplicateSet>>& levels,
                            std::vector<std::vector<edgeMask>>& coverage);
bool dagDuplicateGenerator(dagDuplicateSet& set, std::map<int, dagDuplicateSet>& next,
                           std::vector<edgeMask>& coverageLevel, std::vector<edgeMask>& fragments, int maxId,
                           bool& aboveMaxId, bool noGrow);
bool dagGenerate(potentialDuplicate& d, std::map<int, dagDuplicateSet>& next, edgeMask& fragment, unsigned long size,
                 int maxId, unsigned long fragmentCount);
