// When occurrences of one isomorphism class can form a duplicate pair: the
// rule every enumeration of both programs pairs and prunes by.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "calculator/shared/molecule_graph.h"

// Two occurrences coexist when they lie in different fragments of the state,
// or in one fragment without a common edge.
inline bool coexist(long long fragmentA, const edgeMask& a, long long fragmentB, const edgeMask& b) {
    return fragmentA != fragmentB || (a & b).none();
}
// The same for occurrences that carry their `fragment` and `edges`.
template <typename Occurrence>
bool coexist(const Occurrence& a, const Occurrence& b) {
    return coexist(a.fragment, a.edges, b.fragment, b.edges);
}

// Files an occurrence into class `id` of a size level, opening the class (of
// `size` bonds, one empty union per fragment) at its first member.
template <typename Level, typename Member>
void fileOccurrence(Level& level, int id, Member&& member, unsigned long size, size_t fragmentCount) {
    using Set = typename Level::mapped_type;
    auto cls = level.find(id);
    if (cls == level.end()) cls = level.emplace(id, Set(size, fragmentCount)).first;
    cls->second.insert(member);
}

// Whether a class whose members cover `unions` (one mask per fragment) can
// hold a pair of `size` bonds per copy: members in two fragments, or room for
// two disjoint copies in its one fragment.
inline bool unionsHoldPair(const std::vector<edgeMask>& unions, unsigned long size) {
    const edgeMask* only = nullptr;
    for (const edgeMask& u : unions) {
        if (u.none()) continue;
        if (only) return true;
        only = &u;
    }
    return only && only->count() >= 2 * size;
}
