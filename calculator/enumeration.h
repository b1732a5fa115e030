// The root enumeration of duplicated subgraphs, which canonises every
// candidate and records the subgraph DAG, and the occurrence sets both
// enumerations file into; the enumeration of later states, which walks that
// DAG without canonising again, is in dag_enumeration.h.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calculator/shared/mask_words.h"
#include "calculator/shared/molecule_graph.h"
#include "calculator/shared/occurrence_pairs.h"
#include "calculator/shared/sharded_table.h"
#include "calculator/search_state.h"

// One occurrence during the root enumeration. Its growth stays inside its
// host fragment and adds the edges that touch its atoms; both are read from
// the enumeration's tables rather than carried in every candidate.
struct initialPotentialDuplicate {
    edgeMask edges;    // the occurrence's edges over univEdgeList
    int32_t fragment;  // host fragment of the state

    using dagLevelMap = shardedTable<std::unordered_map<edgeMask, std::pair<int, std::vector<edgeMask>>, maskHash>>;
    // Appends every connected subgraph one bond larger inside `allowed` that
    // no candidate has been yet (a mask is new exactly when its DAG level
    // does not hold it), and records it as a child in the DAG levels.
    void generateDAG(std::vector<initialPotentialDuplicate>& next, const edgeMask& allowed,
                     std::vector<dagLevelMap>& dagLevels) const;
};
using dagLevelMap = initialPotentialDuplicate::dagLevelMap;

// Occurrences of one class at one size, with one union mask per fragment.
template <typename T>
struct duplicateSet {
    uint64_t size = 0;
    std::vector<edgeMask> unionPerFragment;
    std::vector<T> members;

    duplicateSet() = default;
    // Room for a few members from the start: most classes get several, and
    // each growth of the list would copy them all.
    duplicateSet(uint64_t bonds, size_t fragmentCount) : size(bonds), unionPerFragment(fragmentCount) {
        members.reserve(4);
    }

    void insert(const T& member) {
        members.push_back(member);
        unionPerFragment[member.fragment] |= maskOf(member);
    }
    // A class can hold a duplicate pair: members in two fragments, or room
    // for two disjoint copies in its one fragment.
    bool isValid() const { return unionsHoldPair(unionPerFragment, size); }

  private:
    static const edgeMask& maskOf(const initialPotentialDuplicate& m) { return m.edges; }
    template <typename U>
    static const edgeMask& maskOf(const U& m) { return m.mask; }
};

using initialDuplicateSet = duplicateSet<initialPotentialDuplicate>;

// Node of the subgraph DAG: level k holds subgraphs of k + 1 bonds.
struct dagNode {
    edgeMask mask;
    int32_t id;                     // canonical id; -1 on level 0
    std::vector<int32_t> children;  // positions in the next level
};

// Ascending order of masks read as 512-bit unsigned numbers.
struct CompareDagNode {
    bool operator()(const dagNode& a, const dagNode& b) const;
};

void initialRecursiveEnumeration(assemblyState& state, std::vector<std::map<int, initialDuplicateSet>>& levels,
                                 bool& limitReached);
void convertDag(std::vector<dagLevelMap>& dagLevels);
