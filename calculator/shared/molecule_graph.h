// The molecule graph shared by both programs: atoms with their type strings,
// bonds stored at both ends, the edge-list rule that numbers the bonds, and
// the 512-bit edge masks that name sets of bonds by those numbers.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Edge masks hold this many edges; a search graph must fit in one mask.
constexpr int MASK_BITS = 512;
using edgeMask = std::bitset<MASK_BITS>;

// Atom numbers and bond slots travel as 16-bit signed values.
constexpr int MAX_ATOMS = 32767;

template <typename A, typename B, typename C>
struct triple {
    A first;
    B second;
    C third;
};
// An edge of an edge list: lower atom, higher atom, slot of the bond in the
// lower atom's bond list.
using edgeTriple = triple<short, short, short>;

struct bond {
    int16_t neighbour;
    int16_t order;  // 0 marks a bond that a rebuild drops
};

struct atom {
    std::string type;
    std::vector<bond> bonds;
};

// Low 8 bits of an order read as a signed value: what a rebuilt graph keeps.
inline int16_t lowByteOrder(int16_t order) { return static_cast<int8_t>(order & 0xff); }

struct molGraph {
    std::vector<atom> atoms;
    int32_t bondCount = 0;

    void addAtom(std::string& type);
    void addAtom(const std::string& type) { std::string t = type; addAtom(t); }
    // Appends the bond at a first, then at b, and counts it.
    void addBond(int a, int b, int16_t order);
    std::vector<edgeTriple> writeEdgeList();
    // Census of bond kinds (defined in bond_kind_census.cpp).
    void writeEdgeList(std::unordered_map<std::string, std::pair<int, edgeTriple>>& census);
    void printToCout();
    void disjointFragmentsR(std::vector<bool>& visited, int atom);
    // Number of connected pieces; an atom without bonds is a piece of its own.
    int countPieces();
    // Rebuilds the graph without the atoms typed "COLLAPSE".
    void removeAndCollapse();
    // Rebuilds the graph without the atoms typed "X" (veltrix-suite's
    // preprocessing; defined in suite/core/preprocessing.cpp).
    void collapse();
    ~molGraph();
};
