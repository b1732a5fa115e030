// Set fusion.
#include "suite/graph/set_fusion.h"

#include <algorithm>

#include "suite/core/canonical_ids.h"
#include "suite/core/globals.h"
#include "suite/core/interrupt.h"

namespace {

// The negative-id canonisers; print picks the pathway table.
int canonisePart(edgeMask mask, bool print) { return print ? canonisePrintNegative(mask) : canoniseNegative(mask); }

bool knownSubgraph(const edgeMask& mask, bool print) {
    // A lookup in the road's table only: no id is handed out here.
    return print ? lightMaskHashPrint.count(mask) != 0 : lightMaskHash.count(mask) != 0;
}

// Atom-overlap id of a multiset of shared atom types: 1, 2, ... in order of
// first sight.
int atomOverlapId(const std::string& shared) {
    auto found = atomMaskHash.find(shared);
    if (found != atomMaskHash.end()) return found->second;
    // The size before insertion plus one: the first string gets 1 and the next new one 2, so 0
    // stays free for the case with shared bonds.
    const int id = static_cast<int>(atomMaskHash.size()) + 1;
    atomMaskHash.emplace(shared, id);
    return id;
}

}  // namespace

void fuseOccurrences(const lightMatching& a, const lightMatching& b, fusedMap& fused, bool print) {
    if (a.fragment != b.fragment || (a.atoms & b.atoms).none()) return;
    const edgeMask united = a.edges | b.edges;
    // Integer division: with 7 bonds in univEdgeList the limit is 3, and a 4-bond union is
    // dropped.
    if (united.count() > univEdgeList.size() / 2) return;
    // An occurrence with itself, or with one it contains, ends here: every
    // occurrence handed in has been canonised.
    if (knownSubgraph(united, print)) return;
    // Shared bonds give the key their id and an atom overlap of 0; shared atoms alone give an edge
    // overlap of 0 and the id of their types.
    int edgeOverlapId = 0, atomOverlap = 0;
    edgeMask shared = a.edges & b.edges;
    if (shared.none()) {
        edgeMask sharedAtoms = a.atoms & b.atoms;
        atomOverlap = atomOverlapId(atomMaskToString(sharedAtoms, originalMolecule));
    } else {
        edgeOverlapId = canonise(shared, overlapKey, overlapMaskHash);
    }
    // The parts' ids keep the order a, b, so the fusions of (a, b) and (b, a) fall under different
    // keys.
    const int idA = canonisePart(a.edges, print);
    const int idB = canonisePart(b.edges, print);
    lightMatching fusion;
    fusion.edges = united;
    fusion.atoms = a.atoms | b.atoms;
    fusion.allowed = a.allowed;
    fusion.fragment = a.fragment;
    fusion.cyclic = false;
    // The bond count leads the key, so the map orders the fusions by size and fusionIso can walk
    // them from the largest.
    fused[{static_cast<int>(united.count()), idA, idB, edgeOverlapId, atomOverlap}].push_back(fusion);
}

void setFusion(std::vector<std::vector<lightSet>>& levels, fusionScratch, fusedMap& fused, lightAssemblyState&,
               bool print) {
    // Levels from the highest down; k runs from t to 0, so a meets occurrences of its own level
    // and the lower ones only.
    for (size_t t = levels.size(); t-- > 0;) {
        for (size_t i = 0; i < levels[t].size(); ++i) {
            for (const lightMatching& a : levels[t][i].members) {
                pollInterrupt();
                for (size_t k = t + 1; k-- > 0;) {
                    // Within one level only the sets up to this one: every
                    // pair of sets is met once.
                    const size_t sets = k == t ? i + 1 : levels[k].size();
                    // Set i itself is included, so members of one set are fused with each other; a
                    // member with itself stops at knownSubgraph.
                    for (size_t j = 0; j < sets; ++j)
                        for (const lightMatching& b : levels[k][j].members) fuseOccurrences(a, b, fused, print);
                }
            }
        }
    }
}

void setFusionR(std::vector<std::vector<lightSet>>& levels, std::vector<lightSet>& sets, fusionScratch,
                fusedMap& fused, lightAssemblyState&, bool print) {
    for (const lightSet& set : sets)
        for (const lightMatching& a : set.members) {
            pollInterrupt();
            for (size_t k = levels.size(); k-- > 0;)
                for (const lightSet& other : levels[k])
                    for (const lightMatching& b : other.members) fuseOccurrences(a, b, fused, print);
        }
}

bool fusionIso(fusedMap& fused, fusionScratch scratch, std::vector<lightSet>& level, std::vector<lightSet>& out,
               lightAssemblyState& state, int threshold, bool print) {
    const size_t fragmentCount = state.fragments.size();
    long long canonised = 0;
    for (auto entry = fused.rbegin(); entry != fused.rend(); ++entry) {
        std::vector<lightMatching>& members = entry->second;
        // An entry of one occurrence is skipped and does not count toward the threshold.
        if (members.size() < 2) continue;
        const int size = entry->first[0];
        for (lightMatching& m : members) {
            const std::pair<int, int> key{size, canonisePart(m.edges, print)};
            auto cls = scratch.find(key);
            if (cls == scratch.end())
                cls = scratch.emplace(key, lightSet(static_cast<unsigned long>(size), fragmentCount)).first;
            cls->second.insert(m);
        }
        // The entry that crosses the threshold is taken whole.
        canonised += static_cast<long long>(members.size());
        // With a threshold of 10 and entries of 4, 4 and 5 members, the total is 8 after two and
        // 13 after the third, which is kept before the break.
        if (canonised > threshold) break;
    }
    for (lightSet& set : level) {
        if (set.members.empty()) continue;
        // Assignment, not insert: the level's set replaces a fused class of the same size and id.
        scratch[{static_cast<int>(set.size), canonisePart(set.members.front().edges, print)}] = set;
    }
    bool appended = false;
    // Reverse order of (size, id): larger sizes first, and within a size the larger id.
    for (auto cls = scratch.rbegin(); cls != scratch.rend(); ++cls) {
        if (!cls->second.isValid()) continue;
        out.push_back(cls->second);
        appended = true;
    }
    return appended;
}

bool compareLightSets(const lightSet& a, const lightSet& b) { return a.size > b.size; }

std::string atomMaskToString(edgeMask& atomMask, molGraph& g) {
    std::string types;
    for (size_t i = 0; i < g.atoms.size() && fitsInMask(static_cast<long long>(i)); ++i)
        if (atomMask.test(i)) types += g.atoms[i].type;
    // The sort makes the string depend only on which types are shared, not on the atoms' order.
    std::sort(types.begin(), types.end(),
              [](char x, char y) { return static_cast<signed char>(x) < static_cast<signed char>(y); });
    return types;
}
