// The types every graph search of veltrix-suite works on: the fragment key
// that names an isomorphism class, occurrences of a subgraph inside one
// fragment of a state, the sets that gather the occurrences of one class,
// duplicate pairs, the search state, the memo and pathway records, and the
// nodes of the fragment DAGs.
//
// Every member function of these types is declared here, also those that
// other parts of the program define (the bounds, the DAG growth variants,
// the older search helpers), so that adding a search never reopens a type.
// The file that defines each group is named beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calculator/shared/id_vector_hash.h"
#include "calculator/shared/mask_set.h"
#include "calculator/shared/memo_record_key.h"
#include "calculator/shared/molecule_graph.h"

// Id of a fragment that has no canonical id yet, in memo keys; it sorts after
// every real id.
constexpr int NO_CANONICAL_ID = 2147483647;

// Never walked, only asked and added to: a flat table (mask_set.h).
using maskSet = flatMaskSet;

// ---------------------------------------------------------------------------
// Class key of a fragment graph (canonical_ids.cpp).
//
// A tree is keyed by its centroid canonical string; a fragment with a ring by
// per-atom refinement values, whose sorted hash narrows the candidates before
// an exact VF2 test on the two masks' subgraphs.
struct lightHash {
    edgeMask mask;              // edges of the fragment the key was built from
    std::vector<float> values;  // one per atom, ring fragments only
    std::string treeCanon;      // tree fragments only

    lightHash(molGraph& g, int rounds, bool cyclic, edgeMask mask);
    ~lightHash();
    void calcHash(molGraph& g, int rounds);
    bool operator==(const lightHash& other) const;
};

namespace std {
template <>
struct hash<lightHash> {
    size_t operator()(const lightHash& key) const;
};
}  // namespace std

// ---------------------------------------------------------------------------
// Occurrences (occurrences.cpp; the growth variants that feed the sorted and
// topological DAGs are defined with those DAGs).
//
// An occurrence grown bond by bond from a single edge, inside its host
// fragment.
struct lightMatching {
    edgeMask edges;             // bit i = edge i of univEdgeList
    edgeMask atoms;             // atoms touched by edges, bit a = atom a of targetMolecule
    edgeMask allowed;           // host fragment; growth never leaves it
    unsigned long fragment = 0; // index of the host fragment in the state
    bool cyclic = false;        // set by canonise() when the mask is new and holds a ring

    // Every one-bond extension inside `allowed` that `seen` has not met yet,
    // in ascending order of the added edge. The unsigned long is not read.
    void generate(std::vector<lightMatching>& out, unsigned long unused, maskSet& seen);
    // As generate, and each extension is entered into `dag` one level up as a
    // child of this occurrence.
    void generateTopo(std::vector<lightMatching>& out, unsigned long unused, maskSet& seen);
    // As generate, recording the growth in `dagShadow` (sorted DAG search).
    void generateTopoComplete(std::vector<lightMatching>& out, unsigned long unused, maskSet& seen);
    // As generate, recording every parent-child link in `dagShadow`
    // (integer DAG experiment).
    void generateTopoNN(std::vector<lightMatching>& out, unsigned long unused, maskSet& seen);
    // As generate, recording the links in both directions in `dagShadow`
    // (topological fragment DAG).
    void generateTopoReversible(std::vector<lightMatching>& out, unsigned long unused, maskSet& seen);
    // Plain canonical id of `edges` (lightMaskHash / lightKey).
    int canonise();
};

// An occurrence read from the fragment DAG, whose id is already known.
struct topoMatching {
    edgeMask edges;
    int32_t id = 0;        // canonical id as stored in the DAG node
    int32_t fragment = 0;  // index of the host fragment

    // The children of this occurrence in `dag` that lie inside `fragment`
    // and are not yet in `seen`.
    void generate(std::vector<topoMatching>& out, maskSet& seen, edgeMask& host);
    // The same along `dagTopo` (topological fragment DAG).
    void generateTopo(std::vector<topoMatching>& out, maskSet& seen, edgeMask& allowed);
};

// ---------------------------------------------------------------------------
// Duplicate pairs and occurrence sets (occurrence_sets.cpp).
//
// Two coexisting occurrences of one class: they lie in different fragments,
// or in one fragment without a common edge.
struct lightPairMatching {
    edgeMask left;               // kept copy; becomes fragment 0 of the child
    edgeMask right;              // removed copy
    int32_t leftFragment = 0;
    int32_t rightFragment = 0;   // equal to leftFragment when both share a host
    int32_t size = 0;            // bonds per copy; taking the pair saves size - 1
};

// All occurrences of one class in one state.
struct lightSet {
    unsigned long size = 0;                  // bonds per member
    std::vector<edgeMask> unionPerFragment;  // OR of the members' edges, per state fragment
    std::vector<lightMatching> members;      // in insertion order

    lightSet() = default;
    lightSet(unsigned long bonds, unsigned long fragmentCount);
    ~lightSet();
    void insert(lightMatching& m);
    // Whether two members can coexist, judged from the unions alone.
    bool isValid();
    // Appends every coexisting pair (i before j) to `pairs`.
    void matchList(std::vector<lightPairMatching>& pairs);
    // The same; the first argument is not read.
    void matchList(std::vector<lightMatching>& unused, std::vector<lightPairMatching>& pairs);
    // Pairs and one-bond growth of every paired member into `grown`, and
    // (four arguments) both copies of every pair ORed into `coverage` per
    // fragment (ordinal searches). True when a member was grown.
    bool matchList(std::vector<lightMatching>& grown, std::vector<lightPairMatching>& pairs, maskSet& seen);
    bool matchList(std::vector<lightMatching>& grown, std::vector<lightPairMatching>& pairs,
                   std::vector<edgeMask>& coverage, maskSet& seen);
    // Pairs that avoid forbidden masks, and one-bond growth of every paired
    // member into `grown` (crystal approximation).
    void matchListForbidden(std::vector<lightMatching>& grown, std::vector<lightPairMatching>& pairs, maskSet& seen,
                            maskSet& forbidden);
    // The same; the vector of masks is not read.
    void matchListForbidden(std::vector<lightMatching>& grown, std::vector<lightPairMatching>& pairs, maskSet& seen,
                            maskSet& forbidden, std::vector<edgeMask>& unused);
    // Coverage of the paired members and their growth (memory-saving search);
    // with `timed`, a spent budget stops it at the next member.
    bool matchListMemSaver(std::vector<lightMatching>& out, std::vector<edgeMask>& coverage, maskSet& seen,
                           bool timed = false);
    // Pairs and growth of the paired members with generateTopo (older stack
    // search with pathway).
    bool matchListTopo(std::vector<lightMatching>& next, std::vector<lightPairMatching>& pairs, maskSet& seen);
};

// All occurrences of one class in one state, read from the fragment DAG.
struct topoSet {
    unsigned long size = 0;
    std::vector<edgeMask> unionPerFragment;
    std::vector<topoMatching> members;

    topoSet() = default;
    topoSet(unsigned long bonds, unsigned long fragmentCount);
    ~topoSet();
    void insert(topoMatching& m);
    bool isValid();
    // Resets `size` to the bond count of the first member, then lists pairs.
    void matchList(std::vector<lightPairMatching>& pairs);
    // Pairs, per-fragment coverage of the paired members, and growth of every
    // paired member through the DAG; true when some member was grown. With
    // `timed`, each of these three stops at the next member once the budget
    // is spent, its set part paired.
    bool matchList(std::vector<topoMatching>& out, std::vector<lightPairMatching>& pairs,
                   std::vector<edgeMask>& covered, maskSet& seen, std::vector<edgeMask>& fragments,
                   bool timed = false);
    // Pairs and growth without coverage.
    bool matchList(std::vector<topoMatching>& out, std::vector<lightPairMatching>& pairs, maskSet& seen,
                   std::vector<edgeMask>& fragments, bool timed = false);
    // Coverage and growth without listing pairs.
    void matchListMemSaver(std::vector<topoMatching>& out, std::vector<edgeMask>& covered, maskSet& seen,
                           std::vector<edgeMask>& fragments, bool timed = false);
};

// Orders for sorting candidate pairs: fewer bonds in `left` first, then the
// smaller canonical id of `left` (plain or pathway table).
struct lpmCompare {
    bool operator()(const lightPairMatching& a, const lightPairMatching& b) const;
};
struct lpmComparePrint {
    bool operator()(const lightPairMatching& a, const lightPairMatching& b) const;
};

// ---------------------------------------------------------------------------
// Search state and memo records (search_state.cpp; the bounds in
// state_bounds.cpp, the ordinal key with the ordinal search).

struct assemblyPath;

struct lightAssemblyState {
    // Fragments still to build. [allEdges] at the root; in a child fragment 0
    // is the kept copy of the pair that made it.
    std::vector<edgeMask> fragments;
    int32_t savings = 0;            // bonds saved so far; index = totalBonds - 1 - savings
    int32_t ix = 0;                 // 0 at the root, else assemblyIx on entering the memo
    assemblyPath* path = nullptr;   // null in searches that keep no pathway

    // Memo keys: the fragments' ids (NO_CANONICAL_ID without one), slot 0
    // first, slots 1.. sorted. hashf2 reads lightMaskHash, hashfPrint the
    // pathway table; neither inserts anything.
    std::vector<int> hashf2();
    std::vector<int> hashfPrint();
    // Ids of fragments 1.. (-1 without one), sorted (ordinal search).
    std::vector<int> hashfOrdinal();

    // Upper bounds on the bonds duplicates can still save.
    int maxDupBonds();
    int maxDupBonds(int limit);
    int maxDupBonds(std::vector<int>& counts, int c, std::vector<edgeMask>& covered);
    // Size table: out[s - 2] bounds duplicates of s bonds.
    void maxDupBonds(std::vector<int>& out, int levels, std::vector<std::vector<edgeMask>>& coverage,
                     std::vector<std::vector<int>>& work);
};

// Memo and pathway record of one state, owned by pathAssemblyMap.
struct assemblyPath {
    std::vector<int> key;             // the state's pathway key
    int32_t savings = 0;              // best savings with which the state was reached
    // Positions of the kept and removed copies of the step that entered the
    // state, within the masks of their class (1-based; 0 at the root). As
    // wide as the class counts themselves, so every pathway stays
    // recoverable however many masks a class holds.
    uint32_t left = 0;
    uint32_t right = 0;
    assemblyPath* parent = nullptr;   // record of the state the step came from
};

// Element of pathAssemblyMap: equal and hashed by its record's key.
using apWrapper = recordByKey<assemblyPath>;

// ---------------------------------------------------------------------------
// DAG nodes and rebuilt pathway steps.

// Node of the shadow DAGs (`dagShadow`, `dagTopo`).
struct dagNode {
    int32_t id = 0;
    int32_t count = 1;                 // ways the mask was reached; 1 when made
    std::vector<edgeMask> children;    // masks one bond larger, in order first reached
    std::vector<edgeMask> parents;
    ~dagNode() = default;
};

// Element of a level of the integer-indexed DAG.
struct intDagAux {
    int32_t id = -1;            // canonical id of the subgraph, -1 without one
    int32_t classNumber = -1;   // written by printDagInt
    edgeMask mask;              // the subgraph's edges over univEdgeList
    std::vector<int32_t> children;  // positions in the next level of the subgraphs one bond larger
};

// ---------------------------------------------------------------------------
// Tree compression and permutation isomorphism (suite/unreached).

// One folded branch of a tree, interned in metaGraph.
struct metaNode {
    std::string type;           // atom type of the branch's top atom
    std::string key;            // its interning key in metaKey
    char bondOrder = 0;         // order of the bond to the atom it hung from; 0 at the top of the tree
    std::vector<int> children;  // metaGraph indices of the branches hanging from the top atom, ascending
    int64_t weight = 0;         // leaf atoms of the branch

    metaNode() = default;
    metaNode(std::string type, std::string key, char bondOrder, std::vector<int> children, int64_t weight);
    metaNode(const metaNode& other);
    metaNode& operator=(const metaNode& other) = default;
    ~metaNode();
};

// The context of one permutation isomorphism test.
struct adjacencyIsoAux {
    const std::vector<float>* firstValues = nullptr;   // one invariant per atom of the first graph
    const std::vector<float>* secondValues = nullptr;
    molGraph* firstGraph = nullptr;
    molGraph* secondGraph = nullptr;
};

// One state of a rebuilt pathway: its fragments as molecule graphs.
struct reconstructedState {
    std::vector<molGraph> fragments;
    int32_t assemblyIndex = 0;
};
