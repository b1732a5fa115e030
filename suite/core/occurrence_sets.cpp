// Occurrence sets and duplicate pairs. Two members of a set coexist when
// they lie in different fragments, or in one fragment without a common
// edge; every pair of coexisting members is a duplicate the search may take.
#include "calculator/shared/occurrence_pairs.h"
#include "calculator/shared/run/sliced_growth.h"
#include "suite/core/fragment_dag.h"
#include "suite/core/globals.h"
#include "suite/core/interrupt.h"

namespace {

template <typename Member>
void addToUnion(std::vector<edgeMask>& unions, const Member& m) {
    const size_t k = static_cast<size_t>(m.fragment);
    if (unions.size() <= k) unions.resize(k + 1);
    unions[k] |= m.edges;
}

// Valid when two members can coexist: unions in two fragments, or one union
// with room for two disjoint copies.
bool validUnions(const std::vector<edgeMask>& unions, bool hasMembers, unsigned long size) {
    return hasMembers && unionsHoldPair(unions, size);
}

template <typename Member>
void listPairs(const std::vector<Member>& members, unsigned long size, std::vector<lightPairMatching>& pairs) {
    for (size_t i = 0; i + 1 < members.size(); ++i) {
        pollInterrupt();
        for (size_t j = i + 1; j < members.size(); ++j)
            if (coexist(members[i], members[j])) {
                if (!makeRoomBetweenChecks(pairs)) return;
                pairs.push_back(pairOf(members[i], members[j], size));
            }
    }
}

// Pairing with growth: a member's mark is final once its own inner loop is
// done, and a marked member is grown right then, once. `pairs` and `covered`
// may be null for the forms that do not list or cover. With `timed`, a spent
// budget stops it at the next member (pairingStopped).
bool pairAndGrow(topoSet& set, std::vector<topoMatching>& out, std::vector<lightPairMatching>* pairs,
                 std::vector<edgeMask>* covered, maskSet& seen, std::vector<edgeMask>& fragments, bool timed) {
    std::vector<topoMatching>& members = set.members;
    std::vector<bool> marked(members.size(), false);
    bool grew = false;
    for (size_t i = 0; i < members.size(); ++i) {
        if (pairingStopped(timed, members.size())) return grew;
        for (size_t j = i + 1; j < members.size(); ++j) {
            if (!coexist(members[i], members[j])) continue;
            marked[i] = marked[j] = true;
            if (pairs) {
                if (!makeRoomBetweenChecks(*pairs)) return grew;
                pairs->push_back(pairOf(members[i], members[j], set.size));
            }
            if (covered) {
                addToUnion(*covered, members[i]);
                addToUnion(*covered, members[j]);
            }
        }
        if (marked[i]) {
            members[i].generate(out, seen, fragments[members[i].fragment]);
            grew = true;
        }
    }
    return grew;
}

template <typename Table>
int idOrZero(const Table& table, const edgeMask& mask);
template <>
int idOrZero(const lightMaskTable& table, const edgeMask& mask) {
    auto found = table.find(mask);
    return found == table.end() ? 0 : found->second;
}
template <>
int idOrZero(const lightMaskPrintTable& table, const edgeMask& mask) {
    auto found = table.find(mask);
    return found == table.end() ? 0 : found->second.first;
}

// Fewer bonds in `left` first, then the smaller id of `left`; a mask
// without an id counts as 0 and is not entered into the table.
template <typename Table>
bool pairBefore(const lightPairMatching& a, const lightPairMatching& b, const Table& table) {
    const size_t ca = a.left.count(), cb = b.left.count();
    if (ca != cb) return ca < cb;
    return idOrZero(table, a.left) < idOrZero(table, b.left);
}

}  // namespace

lightSet::lightSet(unsigned long bonds, unsigned long fragmentCount) : size(bonds), unionPerFragment(fragmentCount) {}
lightSet::~lightSet() = default;

void lightSet::insert(lightMatching& m) {
    // Most classes hold one occurrence; one that gets a second mostly gets
    // more, and each growth of the list copies every member's three masks.
    if (members.size() == 1) members.reserve(4);
    members.push_back(m);
    addToUnion(unionPerFragment, m);
}

bool lightSet::isValid() { return validUnions(unionPerFragment, !members.empty(), size); }

void lightSet::matchList(std::vector<lightPairMatching>& pairs) { listPairs(members, size, pairs); }

void lightSet::matchList(std::vector<lightMatching>&, std::vector<lightPairMatching>& pairs) {
    listPairs(members, size, pairs);
}

topoSet::topoSet(unsigned long bonds, unsigned long fragmentCount) : size(bonds), unionPerFragment(fragmentCount) {}
topoSet::~topoSet() = default;

void topoSet::insert(topoMatching& m) {
    members.push_back(m);
    addToUnion(unionPerFragment, m);
}

bool topoSet::isValid() { return validUnions(unionPerFragment, !members.empty(), size); }

void topoSet::matchList(std::vector<lightPairMatching>& pairs) {
    if (members.empty()) return;
    size = members.front().edges.count();
    listPairs(members, size, pairs);
}

bool topoSet::matchList(std::vector<topoMatching>& out, std::vector<lightPairMatching>& pairs,
                        std::vector<edgeMask>& covered, maskSet& seen, std::vector<edgeMask>& fragments, bool timed) {
    return pairAndGrow(*this, out, &pairs, &covered, seen, fragments, timed);
}

bool topoSet::matchList(std::vector<topoMatching>& out, std::vector<lightPairMatching>& pairs, maskSet& seen,
                        std::vector<edgeMask>& fragments, bool timed) {
    return pairAndGrow(*this, out, &pairs, nullptr, seen, fragments, timed);
}

void topoSet::matchListMemSaver(std::vector<topoMatching>& out, std::vector<edgeMask>& covered, maskSet& seen,
                                std::vector<edgeMask>& fragments, bool timed) {
    pairAndGrow(*this, out, nullptr, &covered, seen, fragments, timed);
}

bool lpmCompare::operator()(const lightPairMatching& a, const lightPairMatching& b) const {
    return pairBefore(a, b, lightMaskHash);
}

bool lpmComparePrint::operator()(const lightPairMatching& a, const lightPairMatching& b) const {
    return pairBefore(a, b, lightMaskHashPrint);
}
