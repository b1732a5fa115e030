// Growth of occurrences. The shared `seen` set of an enumeration admits
// every edge mask once, so each connected edge set is produced by the first
// occurrence that reaches it and by no other; the enumerations rely on that
// instead of comparing occurrences.
#include "calculator/shared/run/sliced_growth.h"
#include "suite/core/core_types.h"
#include "suite/core/globals.h"
#include "suite/core/occurrence_growth.h"


void lightMatching::generate(std::vector<lightMatching>& out, unsigned long, maskSet& seen) {
    growByOneBond(*this, out, seen, [](const edgeMask&) {});
}

void lightMatching::generateTopo(std::vector<lightMatching>& out, unsigned long, maskSet& seen) {
    const size_t bonds = edges.count();
    growByOneBond(*this, out, seen, [&](const edgeMask& grown) {
        // The new subgraph gets a node one level up (level = bonds - 1), id 0
        // until the purge stores its id, and hangs under this occurrence.
        if (dag.size() <= bonds) dag.resize(bonds + 1);
        dag[bonds][grown] = dagEntry(0, {});
        if (bonds > 0) dag[bonds - 1][edges].second.push_back(grown);
    });
}

void topoMatching::generate(std::vector<topoMatching>& out, maskSet& seen, edgeMask& host) {
    const size_t bonds = edges.count();
    if (bonds == 0 || dag.size() < bonds) return;
    // Looked up without inserting: a mask without a node has no children.
    auto node = dag[bonds - 1].find(edges);
    if (node == dag[bonds - 1].end()) return;
    for (const edgeMask& child : node->second.second) {
        if ((child & ~host).any()) continue;
        if (!seen.insert(child).second) continue;
        int childId = 0;
        if (dag.size() > bonds) {
            auto childNode = dag[bonds].find(child);
            if (childNode != dag[bonds].end()) childId = childNode->second.first;
        }
        if (!makeRoomBetweenChecks(out)) return;
        out.push_back(topoMatching{child, childId, fragment});
    }
}
