// Enumeration of a later search state from the subgraph DAG: occurrences are
// followed from the state's single edges through child links that stay
// inside their fragment, so every id is already known and nothing is
// canonised. Only classes with ids up to that of fragment 0 are listed; the
// root enumeration numbers smaller subgraphs first, so once an id passes
// that limit the next size is the last one worth listing.
#include "calculator/dag_enumeration.h"

#include "calculator/canonical_ids.h"
#include "calculator/globals.h"
#include "calculator/interrupt.h"
#include "calculator/search_limits.h"
#include "calculator/shared/run/run_limits.h"

namespace {

bool inside(const edgeMask& part, const edgeMask& whole) { return (part & ~whole).none(); }

}  // namespace

int dagRecursiveEnumeration(assemblyState& state, std::vector<std::map<int, dagDuplicateSet>>& levels,
                            std::vector<std::vector<edgeMask>>& coverage) {
    const std::pair<int, int>* zero = canonicalEntry(state.fragments[0]);
    const int maxId = zero ? zero->first : NO_INDEX_YET;
    const size_t fragmentCount = state.fragments.size();
    levels.assign(1, {});

    for (size_t i = 0; i < fragmentCount; ++i) {
        const edgeMask& fragment = state.fragments[i];
        for (size_t e = 0; e < univEdgeList.size(); ++e) {
            if (!fragment.test(e)) continue;
            for (int32_t p : DAG[0][e].children) {
                const dagNode& n = DAG[1][p];
                if (!inside(n.mask, fragment) || n.id > maxId) continue;
                fileOccurrence(levels[0], n.id, potentialDuplicate{n.mask, p, static_cast<int32_t>(i)}, 2, fragmentCount);
            }
        }
    }

    bool aboveMaxId = false, noGrow = false;
    int count = 1;
    for (;;) {
        bool grown = false;
        std::vector<edgeMask> coverageLevel(fragmentCount);
        levels.emplace_back();
        std::map<int, dagDuplicateSet>& next = levels.back();
        std::map<int, dagDuplicateSet>& current = levels[levels.size() - 2];
        for (auto& entry : current) {
            if (timeLimitReached()) return 0;
            if (entry.second.isValid() &&
                dagDuplicateGenerator(entry.second, next, coverageLevel, state.fragments, maxId, aboveMaxId, noGrow))
                grown = true;
        }
        if (aboveMaxId) noGrow = true;
        coverage.push_back(std::move(coverageLevel));
        ++count;
        if (!grown) break;
    }
    levels.pop_back();
    for (size_t k = 0; k < fragmentCount; ++k) state.fragments[k] &= coverage[0][k];
    return count;
}

bool dagDuplicateGenerator(dagDuplicateSet& set, std::map<int, dagDuplicateSet>& next,
                           std::vector<edgeMask>& coverageLevel, std::vector<edgeMask>& fragments, int maxId,
                           bool& aboveMaxId, bool noGrow) {
    const size_t n = set.members.size();
    bool result = false;
    // Scratch kept between classes.
    static std::vector<bool> paired;
    paired.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
        // A stopped run's caller returns before it reads the next level.
        if (timeLimitReached()) return result;
        potentialDuplicate& mi = set.members[i];
        for (size_t j = i + 1; j < n; ++j) {
            const potentialDuplicate& mj = set.members[j];
            if (coexist(mi.fragment, mi.mask, mj.fragment, mj.mask)) paired[i] = paired[j] = true;
        }
        if (!paired[i]) continue;
        coverageLevel[mi.fragment] |= mi.mask;
        set.unpaired = false;
        if (!noGrow) {
            if (dagGenerate(mi, next, fragments[mi.fragment], set.size, maxId, set.unionPerFragment.size()))
                aboveMaxId = true;
            result = true;
        }
    }
    return result;
}

bool dagGenerate(potentialDuplicate& d, std::map<int, dagDuplicateSet>& next, edgeMask& fragment, unsigned long size,
                 int maxId, unsigned long fragmentCount) {
    bool above = false;
    for (int32_t p : DAG[size - 1][d.node].children) {
        const dagNode& n = DAG[size][p];
        if (!inside(n.mask, fragment)) continue;
        if (n.id > maxId) {
            above = true;
            continue;
        }
        fileOccurrence(next, n.id, potentialDuplicate{n.mask, p, d.fragment}, size + 1, fragmentCount);
    }
    return above;
}
