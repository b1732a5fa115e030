// The ordinal dominance search. Inside one inner map the magnitude of the
// savings never decreases as the fragment-0 id grows: a state with a larger
// id is kept only when it saves strictly more than every state below it.
#include "suite/unreached/ordinal_dominance.h"

#include <climits>
#include <cstdlib>
#include <iostream>
#include <unordered_map>

#include "suite/core/canonical_ids.h"
#include "suite/core/fragment_dag.h"
#include "suite/core/globals.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_state.h"
#include "suite/core/stack_loop.h"

namespace {

// A mask missing from lightMaskHash reads as id 0, the same id as a mask numbered 0.
int idOfMask(const edgeMask& mask) {
    auto found = lightMaskHash.find(mask);
    return found == lightMaskHash.end() ? 0 : found->second;
}

// A state with no fragments also gets 0, so inside its group it shares the slot of fragment-0 id
// 0.
int fragmentZeroId(const lightAssemblyState& s) { return s.fragments.empty() ? 0 : idOfMask(s.fragments[0]); }

void admitOrdinal(lightAssemblyState& child, std::stack<lightAssemblyState>& stack, int savings,
                  std::map<int, int>& inner, int id0) {
    // The entry is written before the push, and a positive value means a copy waits on the stack;
    // any entry already at id0 is overwritten.
    child.ix = assemblyIx = nextCount(assemblyIx);
    child.savings = savings;
    inner[id0] = savings;
    stack.push(child);
}

// Erases `from` and the entries after it whose magnitude is at most
// `savings`, counting them in shadowCount.
void eraseDominated(std::map<int, int>& inner, std::map<int, int>::iterator from, int savings) {
    // The walk stops at the first entry whose magnitude exceeds `savings`. insertOrdinal keeps
    // magnitudes nondecreasing along the ids, so every entry after that one is larger too and
    // nothing dominated stays. erase returns the following entry, which keeps the iterator valid.
    while (from != inner.end() && std::abs(from->second) <= savings) {
        from = inner.erase(from);
        ++shadowCount;
    }
}

// The loop: the first state is expanded with the savings it carries,
// without reading or marking the dominance table (which may already hold an
// entry for it); later ones take their savings from the table and are
// dropped without an entry; best is lowered after each expansion.
struct ordinalPolicy : stackLoopDefaults<lightAssemblyState> {
    // Passed to ordinalAssembly on every expansion.
    bool skipRest = false;
    // True until the first done, so the first pop is expanded with no table entry.
    bool firstPass = true;
    // The popped state's group, or null when it has no entry; done marks entries only through this
    // pointer.
    std::map<int, int>* inner = nullptr;
    int id0 = 0;
    // The state's savings are replaced by the table's, which insertOrdinal may have raised while
    // the state waited. A state whose entry is gone, whether erased as dominated or discharged,
    // leaves inner null.
    void readSavings(lightAssemblyState& s) {
        inner = nullptr;
        if (firstPass) return;
        auto group = ordinalAssemblyMap.find(s.hashfOrdinal());
        if (group == ordinalAssemblyMap.end()) return;
        id0 = fragmentZeroId(s);
        if (group->second.count(id0) == 0) return;
        inner = &group->second;
        s.savings = (*inner)[id0];
    }
    bool admits(lightAssemblyState& s, int best, bool first) {
        if (first) return true;
        // A later state without an entry is rejected. The bound is the smallest index still
        // reachable, computed in 64 bits: totalBonds 10, maxDupBonds 3 and savings 2 give 10 - 1 -
        // 3 - 2 = 4, so the state is kept only while best is above 4.
        return inner && static_cast<long long>(totalBonds) - 1 - s.maxDupBonds() - s.savings < best;
    }
    void improve(lightAssemblyState&, int&, bool) {}
    void expand(lightAssemblyState& s, std::stack<lightAssemblyState>& stack, bool, int& best) {
        // Expansion always uses the cut (PP) enumeration. best then takes the state's own index,
        // e.g. totalBonds 10 and savings 4 give 5.
        ordinalAssembly(s, stack, skipRest, true);
        best = std::min(best, totalBonds - 1 - s.savings);
    }
    void done(lightAssemblyState&) {
        // Negation marks the entry as popped. A later improvement then makes insertOrdinal push a
        // fresh copy, and dischargeOrderedMap erases the entry.
        if (inner) (*inner)[id0] = -(*inner)[id0];
        firstPass = false;
    }
    void discharge() { dischargeOrderedMap(); }
    // Nothing on this road sets the flag, and a time-out of an earlier search
    // in the process must not end it.
    bool heedsInterruptFlag() { return false; }
};

}  // namespace

std::vector<int> lightAssemblyState::hashfOrdinal() {
    std::vector<int> key;
    // Fragment 0 is left out because it places the state inside its group.
    for (size_t k = 1; k < fragments.size(); ++k) {
        auto found = lightMaskHash.find(fragments[k]);
        key.push_back(found == lightMaskHash.end() ? -1 : found->second);
    }
    // Sorting makes the key independent of fragment order: ids 5, 2 and an unknown mask give [-1,
    // 2, 5].
    std::sort(key.begin(), key.end());
    return key;
}

void ordinalLight(molGraph& input, std::ostream& out) {
    // No start time: nothing on this road reads the clock.
    prepareSearch(input, false, false);
    // Entries left from an earlier run would otherwise dominate this run's children.
    ordinalAssemblyMap.clear();
    std::stack<lightAssemblyState> stack;
    stack.push(rootState());
    // The root is the first pop, so it is expanded without the table.
    const int best = ordinalLoop(false, stack, true);
    std::cout << "shadowCount: " << shadowCount << "\n";
    out << best << "\n";
}

int ordinalLoop(bool skipRest, std::stack<lightAssemblyState>& stack, bool first) {
    ordinalPolicy policy;
    policy.skipRest = skipRest;
    policy.firstPass = first;
    unsigned long long pops = 0;
    const int best = stackLoop(stack, policy, NO_INDEX_YET, pops, first);
    std::cout << "count: " << pops << "\n";
    return best;
}

bool ordinalAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool usePP) {
    std::vector<lightPairMatching> pairs;
    if (usePP)
        ordinalEnumPP(state, pairs);
    else
        ordinalEnum(state, pairs);
    for (lightPairMatching& pair : pairs) {
        lightAssemblyState child;
        lightFragment(state, pair, child, skipRest);
        // A child carries the parent's savings plus one less than the pair's size: savings 2 and a
        // 3-bond pair give 4.
        insertOrdinal(child, stack, state.savings + pair.size - 1);
    }
    // True when any pair was found, whether or not a child was pushed.
    return !pairs.empty();
}

void insertOrdinal(lightAssemblyState& child, std::stack<lightAssemblyState>& stack, int a) {
    const std::vector<int> key = child.hashfOrdinal();
    const int id0 = fragmentZeroId(child);
    std::map<int, int>& inner = ordinalAssemblyMap[key];
    // An empty group, new or emptied by discharge, takes the child at once.
    if (inner.empty()) {
        admitOrdinal(child, stack, a, inner, id0);
        return;
    }
    // s is the first entry whose id is at least id0.
    auto s = inner.lower_bound(id0);
    if (s == inner.end()) {
        // Every id is below id0, and the last one holds the largest magnitude. With {3:5, 8:-7}, a
        // child with id 10 enters at savings 7 but not at 6.
        if (std::abs(std::prev(s)->second) > a) return;
        admitOrdinal(child, stack, a, inner, id0);
        return;
    }
    if (s->first == id0) {
        // The same state again: only a strict improvement counts, and entries above it that it now
        // matches or beats are erased.
        if (a <= std::abs(s->second)) return;
        eraseDominated(inner, std::next(s), a);
        const int old = s->second;
        s->second = a;
        // A state still waiting takes the new savings from the table when popped.
        if (old < 0) {
            child.ix = assemblyIx = nextCount(assemblyIx);
            child.savings = a;
            stack.push(child);
        }
        return;
    }
    // The child fits below a larger entry and enters only if the next smaller id holds no more.
    if (a < std::abs(s->second)) {
        if (s != inner.begin() && std::abs(std::prev(s)->second) > a) return;
        admitOrdinal(child, stack, a, inner, id0);
        return;
    }
    // The child saves at least as much as s, so s and every larger-id entry it matches or beats go
    // before it enters.
    eraseDominated(inner, s, a);
    admitOrdinal(child, stack, a, inner, id0);
}

void insertOrdinalArray(lightAssemblyState& child, std::stack<lightAssemblyState>& stack, int a) {
    const std::vector<int> key = child.hashfOrdinal();
    auto group = ordinalAssemblyMap.find(key);
    if (group == ordinalAssemblyMap.end() || group->second.empty()) {
        // operator[] creates the group when the key is absent.
        admitOrdinal(child, stack, a, ordinalAssemblyMap[key], fragmentZeroId(child));
        return;
    }
    // A key that already holds entries gets an empty list in ordinalAssemblyArray (left alone if
    // one is present), and the child is not pushed.
    ordinalAssemblyArray.emplace(key, std::vector<std::pair<int, int>>());
}

// Once its popped entry is erased, an expanded state can enter again as new. Groups left empty
// stay and admit any child.
void dischargeOrderedMap() {
    for (auto& [key, inner] : ordinalAssemblyMap)
        for (auto entry = inner.begin(); entry != inner.end();)
            entry = entry->second < 0 ? inner.erase(entry) : std::next(entry);
}

bool ordinalLevels(lightAssemblyState& state, std::vector<lightPairMatching>& pairs, ordinalRules rules) {
    // With the size limit no id limit applies.
    const int id0 = rules.sizeLimited ? INT_MAX : storedIdOfFragmentZero(state, rules.print, rules.cut);
    // Bond count of fragment 0 for the size cap; 0 when there are no fragments.
    const int l0 = state.fragments.empty() ? 0 : static_cast<int>(state.fragments[0].count());
    maskSet seen;
    std::vector<lightMatching> cur;
    forEachSeed(state, [&](lightMatching& seed) { seed.generate(cur, 0, seen); });
    std::vector<std::unordered_map<int, lightSet>> levels;
    std::vector<std::vector<edgeMask>> coverage;
    bool grew = false;
    enumerateLevels(
        cur, state.fragments.size(), id0, levels, coverage, false,
        [&](lightMatching& m) {
            const int id = rules.print ? canonisePrint(m.edges) : m.canonise();
            if (rules.sizeLimited && globalPrint && m.edges.count() == 2) std::cout << "canon: " << id << "\n";
            return id;
        },
        [&](lightSet& set, std::vector<lightMatching>& next, std::vector<edgeMask>& levelCov, unsigned long size) {
            // Under the size limit, what subgraphs of fragment 0's size grow
            // into is not enumerated.
            std::vector<lightMatching> beyond;
            // Example: fragment 0 has 4 bonds. The 4-bond set still pairs, but its grown matchings
            // land in `beyond` and are dropped, so no 5-bond level is built. Fewer than 2 bonds
            // sets no cap.
            const bool last = rules.sizeLimited && l0 >= 2 && size >= static_cast<unsigned long>(l0);
            std::vector<lightMatching>& into = last ? beyond : next;
            // Only the 2-bond level of the cut form records which bonds were paired.
            const bool grown = rules.cut && size == 2 ? set.matchList(into, pairs, levelCov, seen)
                                                      : set.matchList(into, pairs, seen);
            // matchList runs before the OR, so every level pairs even after grew is set.
            grew = grown || grew;
        },
        rules.sizeLimited ? nullptr : &pairs);
    // Trimming waits until every level is done, so enumeration saw the whole fragments.
    if (rules.cut) narrowToAllCoverage(state, coverage);
    return grew;
}

// The rules are {cut, print, sizeLimited}: no cut and the plain tables.
bool ordinalEnum(lightAssemblyState& state, std::vector<lightPairMatching>& pairs) { return ordinalLevels(state, pairs, {false, false, false}); }

bool ordinalEnumPP(lightAssemblyState& state, std::vector<lightPairMatching>& pairs) { return ordinalLevels(state, pairs, {true, false, false}); }

bool ordinalEnumPrint(lightAssemblyState& state, std::vector<lightPairMatching>& pairs) {
    return ordinalLevels(state, pairs, {true, true, false});
}

bool lmCompare::operator()(const lightMatching& a, const lightMatching& b) const {
    const size_t ca = a.edges.count(), cb = b.edges.count();
    if (ca != cb) return ca < cb;
    // Masks missing from lightMaskHash all read as id 0, so two of equal bond count compare as
    // equivalent.
    return idOfMask(a.edges) < idOfMask(b.edges);
}

bool lightSet::matchList(std::vector<lightMatching>& grown, std::vector<lightPairMatching>& pairs, maskSet& seen) {
    // `seen` is shared across levels, so a grown mask is produced only once.
    return pairAndGrow(*this, &pairs, nullptr, [&](lightMatching& m) { m.generate(grown, 0, seen); });
}

bool lightSet::matchList(std::vector<lightMatching>& grown, std::vector<lightPairMatching>& pairs,
                         std::vector<edgeMask>& coverage, maskSet& seen) {
    return pairAndGrow(*this, &pairs, &coverage, [&](lightMatching& m) { m.generate(grown, 0, seen); });
}
