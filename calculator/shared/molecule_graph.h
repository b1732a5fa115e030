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

// Edge masks hold this many edges; a search graph must fit in one mask. The
// same masks hold atoms (bit a = atom a) where a search tracks touched atoms.
constexpr int MASK_BITS = 512;
using edgeMask = std::bitset<MASK_BITS>;

// Whether edge or atom number `index` has a bit in a mask.
inline bool fitsInMask(long long index) { return index >= 0 && index < MASK_BITS; }
// How many of the first `edges` edges of an edge list have a bit in a mask.
inline size_t maskedEdgeCount(size_t edges) { return edges < static_cast<size_t>(MASK_BITS) ? edges : MASK_BITS; }
// Bits 0 .. edges - 1, as far as the mask reaches: the whole search graph.
edgeMask firstEdges(size_t edges);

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

// What a rebuild does with a bond of negative order. The calculator rebuilds
// it like any other bond; the suite's collapse keeps it, unmirrored and
// uncounted, at the end it is met from. The two programs differ here on
// purpose: each keeps the graphs its own files and pathways were made with.
enum class negativeOrderBonds { rebuilt, keptAtOneEnd };

struct molGraph {
    std::vector<atom> atoms;
    int32_t bondCount = 0;

    void addAtom(std::string& type);
    void addAtom(const std::string& type) { atoms.push_back(atom{type, {}}); }
    // Appends the bond at a first, then at b, and counts it.
    // Defined here so that the subgraph copies, which add every bond of
    // every subgraph, do not call out for two push_backs.
    void addBond(int a, int b, int16_t order) {
        atoms[a].bonds.push_back(bond{static_cast<int16_t>(b), order});
        atoms[b].bonds.push_back(bond{static_cast<int16_t>(a), order});
        ++bondCount;
    }
    std::vector<edgeTriple> writeEdgeList();
    // Census of bond kinds (defined in bond_kind_census.cpp).
    void writeEdgeList(std::unordered_map<std::string, std::pair<int, edgeTriple>>& census);
    void printToCout();
    void disjointFragmentsR(std::vector<bool>& visited, int atom);
    // Number of connected pieces; an atom without bonds is a piece of its own.
    int countPieces();
    // Rebuilds the graph without the atoms typed "COLLAPSE" (the
    // calculator's hydrogen removal).
    void removeAndCollapse();
    // Rebuilds the graph without the atoms typed "X" (the suite's
    // preprocessing).
    void collapse();
    // The body of every rebuild: atoms typed `droppedType` (none when null)
    // vanish with their bonds and the rest are renumbered in order; each
    // remaining bond of non-zero order is re-added once, from its lower atom,
    // with the low byte of its order.
    void rebuildWithout(const char* droppedType, negativeOrderBonds negative);
    ~molGraph();
};

// Refuses a search graph whose edges do not fit the 512-bit edge masks (more
// than 512 edges, or an edge touching an atom numbered 512 or more), which
// would otherwise drop bonds silently and report a wrong index. `name` is the
// input file, for the message.
void checkMaskCapacity(const std::vector<edgeTriple>& edges, const std::string& name);
// What keeps `edges` out of the edge masks, or "" when they fit.
std::string maskCapacityProblem(const std::vector<edgeTriple>& edges);
