// The root enumeration: connected subgraphs grown one bond at a time from
// single bonds, each canonised once, grown further only while it has a
// coexisting partner of its class; the growth record becomes the DAG.
#include "calculator/enumeration.h"

#include <algorithm>

#include "calculator/canonical_ids.h"
#include "calculator/globals.h"
#include "calculator/interrupt.h"
#include "calculator/search_limits.h"
#include "calculator/shared/run/run_limits.h"
#include "calculator/shared/run/sliced_growth.h"

void initialPotentialDuplicate::generateDAG(std::vector<initialPotentialDuplicate>& next, const edgeMask& allowed,
                                            std::vector<dagLevelMap>& dagLevels) const {
    const size_t p = edges.count();
    const edgeMask frontier = edgesTouchingEdges(edges) & allowed & ~edges;
    std::vector<edgeMask>* children = nullptr;
    // Ascending edge order: each new node is numbered by its arrival in its
    // level (convertDag), so this order fixes the numbers that the search and
    // its pathway files follow.
    forEachSetBit(frontier, [&](size_t e) {
        edgeMask m = edges;
        m.set(e);
        const int position = static_cast<int>(dagLevels[p].size());
        if (!dagLevels[p].emplace(m, std::make_pair(position, std::vector<edgeMask>())).second) return;
        // A spent budget leaves no room: the search stops at its next check.
        if (!makeRoomBetweenChecks(next)) return;
        next.push_back(initialPotentialDuplicate{m, fragment});
        if (!children) children = &dagLevels[p - 1][edges].second;
        children->push_back(m);
    });
}

void initialRecursiveEnumeration(assemblyState& state, std::vector<std::map<int, initialDuplicateSet>>& levels,
                                 bool& limitReached) {
    std::vector<dagLevelMap> dagLevels(2);
    // Its tens of millions of nodes are given back between checks, or left to
    // the process's end once the budget stopped the run, before or meanwhile.
    const releasedAtScopeEnd<std::vector<dagLevelMap>> release{dagLevels, &interruptFlag};
    std::vector<initialPotentialDuplicate> current;
    const size_t fragmentCount = state.fragments.size();

    for (size_t i = 0; i < fragmentCount; ++i) {
        for (size_t e = 0; e < univEdgeList.size(); ++e) {
            if (!state.fragments[i].test(e)) continue;
            initialPotentialDuplicate seed;
            seed.edges.set(e);
            seed.fragment = static_cast<int32_t>(i);
            dagLevels[0][seed.edges] = std::make_pair(-1, std::vector<edgeMask>());
            seed.generateDAG(current, state.fragments[i], dagLevels);
        }
    }

    for (uint64_t s = 2;; ++s) {
        levels.emplace_back();
        std::map<int, initialDuplicateSet>& level = levels.back();
        std::vector<initialPotentialDuplicate> next;
        // Levels rarely shrink much from one size to the next.
        next.reserve(current.size());
        for (const initialPotentialDuplicate& q : current) {
            if (timeLimitReached()) return;
            if (enumerationLimitExceeded(bitsetHashTable.size(), ENUM_MAX)) {
                limitReached = true;
                return;
            }
            fileOccurrence(level, canonise(q.edges), q, s, fragmentCount);
        }
        dagLevels.emplace_back();

        bool anyValid = false;
        for (auto& entry : level) {
            if (timeLimitReached()) return;
            initialDuplicateSet& cls = entry.second;
            if (!cls.isValid()) continue;
            const size_t n = cls.members.size();
            std::vector<bool> paired(n, false);
            for (size_t i = 0; i < n; ++i) {
                if (timeLimitReached()) return;
                for (size_t j = i + 1; j < n; ++j) {
                    if (coexist(cls.members[i], cls.members[j]))
                        paired[i] = paired[j] = true;
                }
                if (paired[i])
                    cls.members[i].generateDAG(next, state.fragments[cls.members[i].fragment], dagLevels);
            }
            // Cut a level off before canonising candidates that would pass the limit.
            const long long pending = static_cast<long long>(next.size());
            if (enumerationLimitExceeded(bitsetHashTable.size(), static_cast<long long>(ENUM_MAX) - pending)) {
                limitReached = true;
                return;
            }
            anyValid = true;
        }
        current = std::move(next);
        if (!anyValid) {
            convertDag(dagLevels);
            return;
        }
    }
}

bool CompareDagNode::operator()(const dagNode& a, const dagNode& b) const { return maskLess(a.mask, b.mask); }

void convertDag(std::vector<dagLevelMap>& dagLevels) {
    const size_t L = dagLevels.size();
    DAG.assign(L, {});
    // Above level 0 every node was numbered by the growth with its position
    // in its level, so children are found by number without a table of
    // positions; level 0 is sorted by mask below.
    for (size_t j = 0; j + 1 < L; ++j) {
        // Tens of millions of nodes in a large run: built between checks.
        if (!resizeBetweenChecks(DAG[j], dagLevels[j].size())) return;
        int32_t seed = 0;
        for (const auto& entry : dagLevels[j]) {
            // A stopped run leaves the DAG part filled: no search reads it then.
            if (timeLimitReached()) return;
            dagNode& node = DAG[j][j == 0 ? seed++ : entry.second.first];
            node.mask = entry.first;
            if (j == 0) {
                node.id = entry.second.first;
            } else {
                const std::pair<int, int>* canonical = canonicalEntry(entry.first);
                node.id = canonical ? canonical->first : -1;
            }
            node.children.reserve(entry.second.second.size());
            for (const edgeMask& child : entry.second.second) node.children.push_back(dagLevels[j + 1].at(child).first);
        }
    }
    std::sort(DAG[0].begin(), DAG[0].end(), CompareDagNode());
}
