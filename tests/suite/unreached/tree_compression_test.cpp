// Tree compression and permutation isomorphism, called directly (no option
// reaches them): folds and marks on trees worked by hand, the round trip
// through decompress, the permutation table, and matches of relabelled trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/tree_canon.h"
#include "suite/unreached/tree_compression.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// metaGraph, metaKey and factorials at their start values for one test, and
// back at what they held before it when it ends.
struct freshTables : restoreOnExit {
    // The base is built before the body runs, so it saves the tables as they stood before the
    // reset below. metaGraph then holds only a default node 0, so the first node a test makes is
    // index 1, as the checks on metaGraph[1] assume. factorials gets nine empty entries, 0 through
    // 8, which fac fills from 1 up and which the checks of factorials[8] rely on.
    freshTables() : restoreOnExit(metaGraph, metaKey, factorials) {
        metaGraph.assign(1, metaNode());
        metaKey.clear();
        factorials.assign(9, {});
    }
};

// Runs the callable with stdout captured by gtest and returns all it printed. Tests use it both to
// keep the prints of compress and decompress off the console and to compare those prints.
std::string consoleOf(const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

// getline splits on newlines, so the kept lines carry no trailing newline. compare(0,
// prefix.size(), prefix) is zero only when the line begins with the whole prefix, so a line
// shorter than the prefix never matches.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}

// Equal only when the atom count, bondCount, each atom's type and each bond list match position by
// position, neighbour and order alike. The same bonds listed in another order count as different,
// which lets the tests show that compress left a graph exactly as it was.
bool sameGraph(const molGraph& a, const molGraph& b) {
    if (a.atoms.size() != b.atoms.size() || a.bondCount != b.bondCount) return false;
    for (size_t i = 0; i < a.atoms.size(); ++i) {
        if (a.atoms[i].type != b.atoms[i].type || a.atoms[i].bonds.size() != b.atoms[i].bonds.size()) return false;
        for (size_t k = 0; k < a.atoms[i].bonds.size(); ++k)
            if (a.atoms[i].bonds[k].neighbour != b.atoms[i].bonds[k].neighbour ||
                a.atoms[i].bonds[k].order != b.atoms[i].bonds[k].order)
                return false;
    }
    return true;
}

// A `centre` atom (atom 0) with `leaves` atoms of type `leaf` around it.
molGraph star(const std::string& centre, const std::string& leaf, int leaves) {
    molGraph g;
    g.addAtom(centre);
    for (int i = 1; i <= leaves; ++i) {
        g.addAtom(leaf);
        // Each leaf gets one bond of order 1, so atom 0 lists its leaves in the order 1 to leaves.
        g.addBond(0, i, 1);
    }
    return g;
}

// Atom 0 with six H leaves (1 .. 6), bonded to atom 7 with six O leaves
// (8 .. 13): both centres are too heavy to fold.
molGraph twoCentres() {
    // Atoms 0 and 7 have seven neighbours each: six leaves plus the other centre.
    return graphFromEdges("C H H H H H H C O O O O O O", {{0, 1},  {0, 2},  {0, 3},  {0, 4},  {0, 5},
                                                            {0, 6},  {0, 7},  {7, 8},  {7, 9},  {7, 10},
                                                            {7, 11}, {7, 12}, {7, 13}});
}

// twoCentres with atom 12 a carbon carrying two H leaves (13, 14): a folded
// branch two atoms deep.
molGraph twoCentresWithMethylene() {
    // Atom 7 still has seven neighbours, but one of them is now the carbon 12 rather than an O
    // leaf.
    return graphFromEdges("C H H H H H H C O O O O C H H", {{0, 1},  {0, 2},  {0, 3},  {0, 4},  {0, 5},
                                                              {0, 6},  {0, 7},  {7, 8},  {7, 9},  {7, 10},
                                                              {7, 11}, {7, 12}, {12, 13}, {12, 14}});
}

// A centre with six legs of two carbons.
molGraph spider() {
    // Each leg runs from the centre to an inner carbon to an end carbon, so the ends 2, 4, ..., 12
    // make six leaves. That is one more than the five-leaf spider that folds whole in
    // TreesOfAtMostFiveLeavesFoldWhole.
    return graphFromEdges("C C C C C C C C C C C C C", {{0, 1}, {1, 2},  {0, 3}, {3, 4},  {0, 5},   {5, 6},
                                                          {0, 7}, {7, 8},  {0, 9}, {9, 10}, {0, 11}, {11, 12}});
}

// S(=O)(=O)(CH3)NH2 written as a tree with its hydrogens: seven leaves.
molGraph sulfonamide() {
    // Each entry is an atom pair with its bond order. The two S=O bonds are the only ones of order
    // 2, and RegrownBranchesKeepTheirBondOrders checks for them after the round trip.
    return moleculeOf({"S", "O", "O", "C", "H", "H", "H", "N", "H", "H"},
                      {{{0, 1}, 2}, {{0, 2}, 2}, {{0, 3}, 1}, {{3, 4}, 1}, {{3, 5}, 1}, {{3, 6}, 1},
                       {{0, 7}, 1}, {{7, 8}, 1}, {{7, 9}, 1}});
}

// The same graph with atom i renumbered newNumber[i], and its bonds added in
// the reverse order from the other end, so every bond list is reordered too.
molGraph relabelled(molGraph& g, const std::vector<int>& newNumber) {
    // newNumber must be a permutation of 0 .. n-1. Each type is written at its new index, so a
    // repeated or out-of-range number would overwrite or overrun types.
    molGraph r;
    std::vector<std::string> types(g.atoms.size());
    for (size_t i = 0; i < g.atoms.size(); ++i) types[newNumber[i]] = g.atoms[i].type;
    for (const std::string& t : types) r.addAtom(t);
    // Each triple names its first atom, in second the atom at the other end, and in third the
    // position of the bond in the first atom's list, which is how its order is read below.
    std::vector<edgeTriple> edges = g.writeEdgeList();
    std::reverse(edges.begin(), edges.end());
    for (const edgeTriple& e : edges)
        r.addBond(newNumber[e.second], newNumber[e.first], g.atoms[e.first].bonds[e.third].order);
    return r;
}

// Atom i becomes atom n - 1 - i.
std::vector<int> reversedNumbers(const molGraph& g) {
    std::vector<int> numbers(g.atoms.size());
    // For four atoms the numbers are 3, 2, 1, 0, and applying the numbering twice gives back the
    // identity.
    for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<int>(numbers.size() - 1 - i);
    return numbers;
}

// Gives one value per atom, its bond count, in the form adjacencyIso compares per atom.
// SingleAtomsAndEmptyCandidates shows that values which differ stop a match.
std::vector<float> degrees(const molGraph& g) {
    std::vector<float> values;
    for (const atom& a : g.atoms) values.push_back(static_cast<float>(a.bonds.size()));
    return values;
}

// The atoms of `second` that `root` of `first` could map to: same type and
// degree.
std::vector<int> possibleImages(const molGraph& first, int root, const molGraph& second) {
    // Candidates come out in increasing atom order, which is the order adjacencyIso takes them in.
    std::vector<int> images;
    for (size_t w = 0; w < second.atoms.size(); ++w)
        if (second.atoms[w].type == first.atoms[root].type &&
            second.atoms[w].bonds.size() == first.atoms[root].bonds.size())
            images.push_back(static_cast<int>(w));
    return images;
}

// `g` with the order of the bond listed first from atom `a` set to `order`
// at both of its ends.
void setFirstBondOrder(molGraph& g, int a, int16_t order) {
    // Precondition: atom a has at least one bond. The loop updates every entry of the neighbour
    // that points back at a, so both ends of the bond agree on the new order.
    bond& there = g.atoms[a].bonds[0];
    there.order = order;
    for (bond& back : g.atoms[there.neighbour].bonds)
        if (back.neighbour == a) back.order = order;
}

bool isoFrom(molGraph& first, molGraph& second, int root, std::vector<int> candidates) {
    // Both sides get their degree values. candidates is taken by value, so the caller's list stays
    // as given whatever adjacencyIso does with it.
    const std::vector<float> firstValues = degrees(first), secondValues = degrees(second);
    return adjacencyIso(firstValues, secondValues, first, second, root, candidates);
}

// ---- marks ----

TEST(CompressionMark, SpreadsTheNegatedIndexOverBothFields) {
    // The expected split takes the negated index as a 32-bit value, with the low 16 bits in
    // neighbour and the high 16 bits in order. For 65537, -65537 is 0xFFFEFFFF, giving neighbour
    // 0xFFFF = -1 and order 0xFFFE = -2. For 65535, -65535 is 0xFFFF0001, giving 1 and -1.
    const struct {
        int index;
        int16_t neighbour;
        int16_t order;
    } cases[] = {
        {1, -1, -1},     {2, -2, -1},    {255, -255, -1},           {256, -256, -1}, {65535, 1, -1},
        {65536, 0, -1},  {65537, -1, -2}, {2147483647, 1, -32768},
    };
    for (const auto& c : cases) {
        const bond mark = compressionMark(c.index);
        EXPECT_EQ(mark.neighbour, c.neighbour) << c.index;
        EXPECT_EQ(mark.order, c.order) << c.index;
        // markValue joins the fields back as order * 65536 plus neighbour read as unsigned 16
        // bits. For index 256 that is -65536 + 65280 = -256.
        EXPECT_EQ(markValue(mark), -c.index) << c.index;
    }
}

TEST(CompressionMark, NormalBondsReadNonNegative) {
    // Bonds with non-negative order read as zero or more, so they never look like a mark.
    // Neighbour 5 with order 2 reads 2 * 65536 + 5 = 131077.
    EXPECT_EQ(markValue(bond{0, 0}), 0);
    EXPECT_EQ(markValue(bond{5, 2}), 2 * 65536 + 5);
    EXPECT_EQ(markValue(bond{32767, 1}), 65536 + 32767);
}

// ---- keys ----

TEST(MetaCast, TypeBondByteAndFourBytesPerChildLeastSignificantFirst) {
    // The key is the type's characters, then one byte for the bond, then four bytes per child
    // index, lowest first. 257 is 0x0101, so it gives bytes 1, 1, 0, 0, and 65536 gives 0, 0, 1,
    // 0.
    const struct {
        const char* type;
        char bond;
        std::vector<int> children;
        std::string key;
    } cases[] = {
        {"C", 1, {}, std::string{'C', 1}},
        {"O", 0, {}, std::string{'O', 0}},
        {"C", 1, {1}, std::string{'C', 1, 1, 0, 0, 0}},
        {"C", 1, {256}, std::string{'C', 1, 0, 1, 0, 0}},
        {"C", 1, {257}, std::string{'C', 1, 1, 1, 0, 0}},
        {"Cl", 2, {1, 65536}, std::string{'C', 'l', 2, 1, 0, 0, 0, 0, 0, 1, 0}},
        {"N", 0, {16777216}, std::string{'N', 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        std::string type = c.type;
        std::vector<int> children = c.children;
        EXPECT_EQ(metaCast(type, c.bond, children), c.key) << c.type << " " << c.children.size();
    }
}

// ---- compress ----

TEST(Compress, TwoAtomsFoldTheCentroidAsALeafOfBondZero) {
    freshTables tables;
    molGraph g = graphFromEdges("C O", {{0, 1}});
    const std::string out = consoleOf([&] { compress(g); });
    // The centroid walk ends on atom 1; atom 0 is never visited and stays.
    EXPECT_EQ(out, "There are 1 atoms in the molecule-graph\nAtom 1 is of type C and adjacent to atoms \n");
    // Printed atom numbers start at 1, so "Atom 1" is atom 0. The leaf became node 1, the first
    // after node 0 from freshTables, with weight 1 and bond byte 0.
    ASSERT_EQ(g.atoms.size(), 1u);
    EXPECT_EQ(g.atoms[0].type, "C");
    EXPECT_TRUE(g.atoms[0].bonds.empty());
    EXPECT_EQ(g.bondCount, 0);
    ASSERT_EQ(metaGraph.size(), 2u);
    EXPECT_EQ(metaGraph[1].type, "O");
    EXPECT_EQ(metaGraph[1].key, (std::string{'O', 0}));
    EXPECT_EQ(metaGraph[1].bondOrder, 0);
    EXPECT_TRUE(metaGraph[1].children.empty());
    EXPECT_EQ(metaGraph[1].weight, 1);
    EXPECT_EQ(metaKey.at(std::string{'O', 0}), 1);
}

TEST(Compress, TreesOfAtMostFiveLeavesFoldWhole) {
    const struct {
        const char* name;
        molGraph tree;
        int64_t leaves;
    } cases[] = {
        {"chain3", carbonChain(3), 2},
        {"chain4TwoCentroids", carbonChain(4), 2},
        {"chain9", carbonChain(9), 2},
        {"isobutane", graphFromEdges("C C C C", {{0, 1}, {0, 2}, {0, 3}}), 3},
        {"star5", star("C", "H", 5), 5},
        {"doubleBonds", moleculeOf({"C", "O", "C", "O"}, {{{0, 1}, 2}, {{0, 2}, 1}, {{2, 3}, 2}}), 2},
        {"spider5", graphFromEdges("C C C C C C C C C C C", {{0, 1}, {1, 2}, {0, 3}, {3, 4}, {0, 5}, {5, 6},
                                                            {0, 7}, {7, 8}, {0, 9}, {9, 10}}), 5},
    };
    for (const auto& c : cases) {
        // Each case gets fresh tables, so each tree's nodes start at index 1 and its top is
        // metaGraph.back().
        freshTables tables;
        molGraph g = c.tree;
        const std::string out = consoleOf([&] { compress(g); });
        EXPECT_TRUE(g.atoms.empty()) << c.name;
        EXPECT_EQ(g.bondCount, 0) << c.name;
        // The last print is the empty graph.
        const std::string empty = "There are 0 atoms in the molecule-graph\n";
        ASSERT_GE(out.size(), empty.size()) << c.name;
        EXPECT_EQ(out.substr(out.size() - empty.size()), empty) << c.name;
        // The whole tree is the last node made: the top, hanging from nothing.
        EXPECT_EQ(metaGraph.back().bondOrder, 0) << c.name;
        // A folded tree's top node weighs as many leaves as the tree has: the three outer carbons
        // of isobutane give 3, and the two ends of any chain give 2.
        EXPECT_EQ(metaGraph.back().weight, c.leaves) << c.name;
        // Nothing is left to regrow.
        const size_t nodes = metaGraph.size();
        // With every atom folded away, decompress has no mark to follow, so it only prints the
        // empty graph and makes no node.
        const std::string regrown = consoleOf([&] { decompress(g); });
        EXPECT_EQ(regrown, empty) << c.name;
        EXPECT_TRUE(g.atoms.empty()) << c.name;
        EXPECT_EQ(metaGraph.size(), nodes) << c.name;
    }
}

TEST(Compress, StarOfSixLeavesKeepsItsCentreWithSixMarks) {
    freshTables tables;
    molGraph g = star("C", "H", 6);
    const std::string out = consoleOf([&] { compress(g); });
    ASSERT_EQ(g.atoms.size(), 1u);
    EXPECT_EQ(g.atoms[0].type, "C");
    EXPECT_EQ(g.bondCount, 0);
    ASSERT_EQ(g.atoms[0].bonds.size(), 6u);
    // All six leaves share node 1, so each mark reads -1: neighbour -1 and order -1, as
    // compressionMark(1) gives.
    for (const bond& b : g.atoms[0].bonds) EXPECT_EQ(markValue(b), -1);
    // One leaf node, shared by all six leaves.
    ASSERT_EQ(metaGraph.size(), 2u);
    EXPECT_EQ(metaGraph[1].key, (std::string{'H', 1}));
    EXPECT_EQ(metaGraph[1].bondOrder, 1);

    // The centre prints the marked graph before collapse, then the collapsed one.
    std::string marks;
    // A mark's neighbour -1 prints as 0 because printed numbers are one more than the stored ones.
    // The folded leaves print as type X in the first listing.
    for (int i = 0; i < 6; ++i) marks += "0 with bond order -1, ";
    std::string expected = "There are 7 atoms in the molecule-graph\nAtom 1 is of type C and adjacent to atoms " +
                           marks + "\n";
    for (int i = 2; i <= 7; ++i)
        expected += "Atom " + std::to_string(i) + " is of type X and adjacent to atoms 1 with bond order 1, \n";
    expected += "There are 1 atoms in the molecule-graph\nAtom 1 is of type C and adjacent to atoms " + marks + "\n";
    EXPECT_EQ(out, expected);
}

TEST(Compress, EqualBranchesShareOneNode) {
    freshTables tables;
    // Two C-O branches on atom 0.
    molGraph g = graphFromEdges("C C O C O", {{0, 1}, {1, 2}, {0, 3}, {3, 4}});
    int first = 0, second = 0;
    // compressR folds the branch hanging from atom 1 and returns its node: the O leaf becomes node
    // 1 and the C above it node 2.
    consoleOf([&] { first = compressR(g, 1, 0, 1); });
    ASSERT_EQ(metaGraph.size(), 3u);
    // The second branch has the same key, which is found in metaKey, so the same node 2 comes back
    // and metaGraph does not grow.
    consoleOf([&] { second = compressR(g, 3, 0, 1); });
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, first);
    EXPECT_EQ(metaGraph.size(), 3u);
    EXPECT_EQ(metaGraph[2].children, (std::vector<int>{1}));
    EXPECT_EQ(metaGraph[2].weight, 1);
    // Every atom of a folded branch is retyped X, both in the first branch and in the reused one.
    for (int a : {1, 2, 3, 4}) EXPECT_EQ(g.atoms[a].type, "X") << a;

    // A second tree of the same shape, in a later call, adds nothing either.
    molGraph chain = carbonChain(5);
    // A five-carbon chain folds whole. The tables are not reset between the two calls, so all of
    // the second chain's keys are found, and the chain still empties.
    consoleOf([&] { compress(chain); });
    const size_t nodes = metaGraph.size();
    molGraph again = carbonChain(5);
    consoleOf([&] { compress(again); });
    EXPECT_EQ(metaGraph.size(), nodes);
    EXPECT_TRUE(again.atoms.empty());
}

TEST(Compress, ChildIndicesFrom256OnAreTheirOwnKeys) {
    freshTables tables;
    molGraph low = graphFromEdges("O C O", {{0, 1}, {1, 2}});
    consoleOf([&] { compress(low); });
    ASSERT_EQ(metaGraph.size(), 3u);
    // O C O folds into node 2, with both O atoms as its child node 1.
    EXPECT_EQ(metaGraph[2].children, (std::vector<int>{1, 1}));
    // The next leaf gets index 257, whose low byte is that of index 1.
    metaGraph.resize(257);
    molGraph high = graphFromEdges("N C N", {{0, 1}, {1, 2}});
    consoleOf([&] { compress(high); });
    ASSERT_EQ(metaGraph.size(), 259u);
    EXPECT_EQ(metaGraph[257].key, (std::string{'N', 1}));
    EXPECT_EQ(metaGraph[258].children, (std::vector<int>{257, 257}));
    // Each child 257 is written as bytes 1, 1, 0, 0 after 'C' and bond byte 0. The same tree built
    // over node 1 gives 1, 0, 0, 0 per child, so the two keys differ.
    EXPECT_EQ(metaGraph[258].key, (std::string{'C', 0, 1, 1, 0, 0, 1, 1, 0, 0}));
    EXPECT_NE(metaGraph[258].key, metaGraph[2].key);
}

TEST(Compress, WhatIsNotATreeIsLeftAsItIs) {
    freshTables tables;
    molGraph marked = twoCentres();
    // Compressing twoCentres first leaves a graph holding marks, which the alreadyMarked case
    // feeds in again.
    consoleOf([&] { compress(marked); });
    molGraph selfBond = carbonChain(3);
    // Adds a bond from atom 2 to itself.
    selfBond.addBond(2, 2, 1);
    molGraph parallel = carbonChain(3);
    // Adds a second bond between atoms 0 and 1.
    parallel.addBond(0, 1, 1);
    molGraph unreachable = carbonChain(3);
    // Points atom 2's only bond at atom 3, which a three-atom chain does not have, while atom 1
    // still lists atom 2.
    unreachable.atoms[2].bonds[0].neighbour = 3;
    const struct {
        const char* name;
        molGraph graph;
    } cases[] = {
        {"empty", molGraph()},
        {"oneAtom", graphFromEdges("C", {})},
        {"ring6", carbonRing(6)},
        {"ringWithLeaves", graphFromEdges("C C C O O O", {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 4}, {2, 5}})},
        {"isolatedAtom", graphFromEdges("C C C O", {{0, 1}, {1, 2}})},
        {"twoPieces", graphFromEdges("C C C O O", {{0, 1}, {1, 2}, {3, 4}})},
        {"noBonds", graphFromEdges("C O", {})},
        {"selfBond", selfBond},
        {"parallelBond", parallel},
        {"bondToMissingAtom", unreachable},
        {"alreadyMarked", marked},
    };
    for (const auto& c : cases) {
        molGraph g = c.graph;
        // One set of tables serves every case, so the node count is taken per case. Each rejected
        // graph must print nothing, stay equal under sameGraph and add no node.
        const size_t nodes = metaGraph.size();
        const std::string out = consoleOf([&] { compress(g); });
        EXPECT_EQ(out, "") << c.name;
        EXPECT_TRUE(sameGraph(g, c.graph)) << c.name;
        EXPECT_EQ(metaGraph.size(), nodes) << c.name;
    }
}

// ---- decompress ----

TEST(Decompress, OneLinePerRegrownAtomNamingItsParent) {
    // Each line gives a node index and the atom it regrows under. Regrown atoms are appended: in
    // the methylene case the two kept atoms are 0 and 1, the six H take 2 to 7, the four O take 8
    // to 11 and the folded C becomes 12, so its two H name parent 12.
    const struct {
        const char* name;
        molGraph tree;
        std::vector<std::string> lines;
    } cases[] = {
        {"star6", star("C", "H", 6), std::vector<std::string>(6, "Recursing on: 1 0")},
        {"twoCentres",
         twoCentres(),
         {"Recursing on: 1 0", "Recursing on: 1 0", "Recursing on: 1 0", "Recursing on: 1 0", "Recursing on: 1 0",
          "Recursing on: 1 0", "Recursing on: 2 1", "Recursing on: 2 1", "Recursing on: 2 1", "Recursing on: 2 1",
          "Recursing on: 2 1", "Recursing on: 2 1"}},
        // The folded C (node 3) regrows as atom 12, and its leaves under it.
        {"twoCentresWithMethylene",
         twoCentresWithMethylene(),
         {"Recursing on: 1 0", "Recursing on: 1 0", "Recursing on: 1 0", "Recursing on: 1 0", "Recursing on: 1 0",
          "Recursing on: 1 0", "Recursing on: 2 1", "Recursing on: 2 1", "Recursing on: 2 1", "Recursing on: 2 1",
          "Recursing on: 3 1", "Recursing on: 1 12", "Recursing on: 1 12"}},
    };
    for (const auto& c : cases) {
        freshTables tables;
        molGraph g = c.tree;
        consoleOf([&] { compress(g); });
        // Counts the kept atoms before regrowth, so the growth can be checked against one line per
        // regrown atom.
        const size_t remaining = g.atoms.size();
        const std::string out = consoleOf([&] { decompress(g); });
        EXPECT_EQ(linesStartingWith(out, "Recursing on: "), c.lines) << c.name;
        EXPECT_EQ(g.atoms.size() - remaining, c.lines.size()) << c.name;
        // Nothing else is printed but the regrown graph, last.
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        // The tail is the regrown graph's own print, so any other output shows up as a difference.
        expected += consoleOf([&] { g.printToCout(); });
        EXPECT_EQ(out, expected) << c.name;
    }
}

TEST(Decompress, RoundTripKeepsTheCanonicalTree) {
    const struct {
        const char* name;
        molGraph tree;
    } cases[] = {
        {"star6", star("C", "H", 6)},
        {"star9", star("N", "H", 9)},
        {"twoCentres", twoCentres()},
        {"twoCentresWithMethylene", twoCentresWithMethylene()},
        {"spider", spider()},
        {"sulfonamide", sulfonamide()},
        {"relabelledSulfonamide", [] {
             molGraph s = sulfonamide();
             return relabelled(s, reversedNumbers(s));
         }()},
    };
    for (const auto& c : cases) {
        freshTables tables;
        molGraph original = c.tree;
        molGraph g = c.tree;
        consoleOf([&] { compress(g); });
        // The tree must shrink yet keep atoms, so each case really goes through marks. The
        // relabelled sulfonamide shows the result does not depend on the input numbering.
        ASSERT_LT(g.atoms.size(), original.atoms.size()) << c.name;
        ASSERT_FALSE(g.atoms.empty()) << c.name;
        consoleOf([&] { decompress(g); });
        EXPECT_EQ(g.atoms.size(), original.atoms.size()) << c.name;
        EXPECT_EQ(g.bondCount, original.bondCount) << c.name;
        for (const atom& a : g.atoms)
            for (const bond& b : a.bonds) EXPECT_GE(markValue(b), 0) << c.name;
        // Regrown atoms are numbered differently from the original, so the trees are compared
        // through their canonical forms rather than with sameGraph.
        EXPECT_EQ(centroidTreeCanon(g, 0), centroidTreeCanon(original, 0)) << c.name;
    }
}

TEST(Decompress, RegrownBranchesKeepTheirBondOrders) {
    freshTables tables;
    molGraph g = sulfonamide();
    consoleOf([&] { compress(g); });
    // Only the sulfur stays, with a mark for each of its four branches.
    ASSERT_EQ(g.atoms.size(), 1u);
    EXPECT_EQ(g.atoms[0].type, "S");
    // The four branches are the two O atoms, the CH3 and the NH2.
    ASSERT_EQ(g.atoms[0].bonds.size(), 4u);
    consoleOf([&] { decompress(g); });
    std::multiset<std::pair<std::string, int>> sulfurBonds;
    // A multiset is used because the two O branches are equal. Each pair holds the neighbour's
    // type and the bond order at the sulfur.
    for (const bond& b : g.atoms[0].bonds) sulfurBonds.insert({g.atoms[b.neighbour].type, b.order});
    EXPECT_EQ(sulfurBonds, (std::multiset<std::pair<std::string, int>>{{"C", 1}, {"N", 1}, {"O", 2}, {"O", 2}}));
}

TEST(Decompress, AMarkNamingNoNodeStaysAsItIs) {
    freshTables tables;
    molGraph g = graphFromEdges("C", {});
    // freshTables leaves only node 0, so index 5 names no node. The mark must be kept and no atom
    // regrown.
    g.atoms[0].bonds.push_back(compressionMark(5));
    const std::string out = consoleOf([&] { decompress(g); });
    EXPECT_EQ(linesStartingWith(out, "Recursing on: "), std::vector<std::string>{});
    ASSERT_EQ(g.atoms.size(), 1u);
    ASSERT_EQ(g.atoms[0].bonds.size(), 1u);
    EXPECT_EQ(markValue(g.atoms[0].bonds[0]), -5);
}

// ---- permutations ----

TEST(Fac, EntryNHoldsEveryPermutationOnce) {
    freshTables tables;
    fac();
    EXPECT_TRUE(factorials[0].empty());
    int64_t count = 1;
    // Entry n must hold n! permutations of 0 .. n-1, each a rearrangement of the identity and none
    // repeated. The count runs 1, 2, 6 and so on up to 40320 for n = 8.
    for (int n = 1; n <= MAX_PERMUTED_CHILDREN; ++n) {
        count *= n;
        ASSERT_EQ(static_cast<int64_t>(factorials[n].size()), count) << n;
        std::set<std::vector<int>> distinct;
        for (std::vector<int> p : factorials[n]) {
            distinct.insert(p);
            std::sort(p.begin(), p.end());
            std::vector<int> identity(n);
            std::iota(identity.begin(), identity.end(), 0);
            EXPECT_EQ(p, identity) << n;
        }
        EXPECT_EQ(static_cast<int64_t>(distinct.size()), count) << n;
    }
    EXPECT_EQ(factorials[8].size(), 40320u);
}

TEST(Fac, OrderedBySlotOfEachRank) {
    freshTables tables;
    fac();
    EXPECT_EQ(factorials[1], (std::vector<std::vector<int>>{{0}}));
    EXPECT_EQ(factorials[2], (std::vector<std::vector<int>>{{0, 1}, {1, 0}}));
    // Read by value: across the list, 0 takes slot 0, 0, 1, 1, 2, 2, and for each of those choices
    // 1 takes the free slots from the lowest up. For example, {2, 0, 1} puts 0 in slot 1, 1 in
    // slot 2 and 2 in slot 0.
    EXPECT_EQ(factorials[3],
              (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}}));
}

TEST(Fac, ASecondCallAppendsEveryEntryAgain) {
    freshTables tables;
    fac();
    const std::vector<std::vector<std::vector<int>>> once = factorials;
    // fac appends to each entry rather than replacing it, so each test that needs the table calls
    // it once on fresh tables.
    fac();
    for (size_t n = 0; n < factorials.size(); ++n) {
        // Each entry doubles, with its second half equal to the first. Entry 0 stays empty, since
        // 2 * 0 is 0.
        ASSERT_EQ(factorials[n].size(), 2 * once[n].size()) << n;
        EXPECT_TRUE(std::equal(once[n].begin(), once[n].end(), factorials[n].begin() + once[n].size())) << n;
    }
}

TEST(FacR, NothingBelowOneSlot) {
    freshTables tables;
    std::vector<int> slots;
    // Neither call may write to any of the nine entries.
    facR(0, 0, slots);
    facR(1, -1, slots);
    for (const auto& entry : factorials) EXPECT_TRUE(entry.empty());
}

// ---- isomorphism ----

TEST(AdjacencyIso, RelabelledTreesMatchAndOneChangedOrderBreaksTheMatch) {
    const struct {
        const char* name;
        molGraph tree;
        int root;
    } cases[] = {
        {"chain6FromAnEnd", carbonChain(6), 0},
        {"chain6FromInside", carbonChain(6), 2},
        {"spiderFromTheCentre", spider(), 0},
        {"spiderFromALegEnd", spider(), 6},
        {"sulfonamideFromTheSulfur", sulfonamide(), 0},
        {"sulfonamideFromAnHydrogen", sulfonamide(), 8},
        {"twoCentresWithMethyleneFromALeaf", twoCentresWithMethylene(), 13},
        {"star8FromTheCentre", star("C", "H", 8), 0},
    };
    for (const auto& c : cases) {
        freshTables tables;
        // Each case gets fresh tables and one fac call, since fac appends.
        fac();
        molGraph first = c.tree;
        molGraph second = relabelled(first, reversedNumbers(first));
        // The candidates are the atoms with the root's type and degree, and the reversed numbering
        // must still match.
        EXPECT_TRUE(isoFrom(first, second, c.root, possibleImages(first, c.root, second))) << c.name;
        // Every bond of the tree has order 1 or 2; the changed bond has 3.
        molGraph changed = second;
        // Atom 0 of the relabelled graph is the old last atom. Raising one of its bonds to order 3
        // leaves types and degrees alone, so only the order check can reject the match.
        setFirstBondOrder(changed, 0, 3);
        EXPECT_FALSE(isoFrom(first, changed, c.root, possibleImages(first, c.root, changed))) << c.name;
    }
}

TEST(AdjacencyIso, TriesEveryCandidateInOrder) {
    freshTables tables;
    fac();
    molGraph first = graphFromEdges("C C C C O", {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    // Reversed, the second graph reads O C C C C for atoms 0 to 4.
    molGraph second = relabelled(first, reversedNumbers(first));
    // Atom 1 is atom 3 of the second graph; atom 1 there is its mirror, whose
    // leaf is the oxygen.
    EXPECT_FALSE(isoFrom(first, second, 1, {1}));
    // A failing first candidate does not end the search: 3 is tried after 1.
    EXPECT_TRUE(isoFrom(first, second, 1, {1, 3}));
    EXPECT_TRUE(isoFrom(first, second, 1, {3}));
}

TEST(AdjacencyIso, BondsOfDifferentOrdersFailTheirPermutation) {
    freshTables tables;
    fac();
    // Same atoms and degrees; only the order of the C-N bond differs.
    molGraph first = moleculeOf({"C", "O", "N"}, {{{0, 1}, 1}, {{0, 2}, 1}});
    molGraph second = moleculeOf({"C", "O", "N"}, {{{0, 1}, 1}, {{0, 2}, 2}});
    // The match fails both ways round but holds for a graph against itself, so bond order is part
    // of what each child permutation must agree on.
    EXPECT_FALSE(isoFrom(first, second, 0, {0}));
    EXPECT_FALSE(isoFrom(second, first, 0, {0}));
    EXPECT_TRUE(isoFrom(second, second, 0, {0}));
    // Orders compare on their low byte: 257 meets 1.
    molGraph wide = moleculeOf({"C", "O", "N"}, {{{0, 1}, 257}, {{0, 2}, 1}});
    // The int16_t order 257 is 0x0101, whose low byte is 1.
    EXPECT_TRUE(isoFrom(first, wide, 0, {0}));
}

TEST(AdjacencyIso, SingleAtomsAndEmptyCandidates) {
    freshTables tables;
    molGraph carbon = graphFromEdges("C", {}), otherCarbon = graphFromEdges("C", {}),
             oxygen = graphFromEdges("O", {});
    // These are per-atom values made by hand: the first graph always uses one, and the second side
    // gets one or other.
    const std::vector<float> one = {1.5f}, other = {2.5f};
    const struct {
        const char* name;
        molGraph* second;
        const std::vector<float>* secondValues;
        std::vector<int> candidates;
        bool matches;
    } cases[] = {
        {"sameTypeAndValue", &otherCarbon, &one, {0}, true},
        {"noCandidate", &otherCarbon, &one, {}, false},
        {"otherValue", &otherCarbon, &other, {0}, false},
        {"otherType", &oxygen, &one, {0}, false},
    };
    for (const auto& c : cases) {
        std::vector<int> candidates = c.candidates;
        // Called directly, before fac. With no children the empty table plays no part, so only the
        // candidates, the type and the value decide.
        EXPECT_EQ(adjacencyIso(one, *c.secondValues, carbon, *c.second, 0, candidates), c.matches) << c.name;
    }
    // No candidate gives false on larger graphs too.
    fac();
    molGraph chain = carbonChain(4);
    // The candidate list is empty, so even a graph against itself fails.
    EXPECT_FALSE(isoFrom(chain, chain, 0, {}));
}

TEST(AdjacencyIso, MoreThanEightChildrenAtOneAtomDoNotMatch) {
    freshTables tables;
    fac();
    molGraph nine = star("C", "H", 9);
    molGraph relabelledNine = relabelled(nine, reversedNumbers(nine));
    // From the centre all nine leaves are children; from a leaf the centre
    // has eight.
    EXPECT_FALSE(isoFrom(nine, relabelledNine, 0, {9}));
    EXPECT_TRUE(isoFrom(nine, relabelledNine, 1, {8}));
    molGraph eight = star("C", "H", 8);
    // Eight children at the centre is the most the table covers, and that still matches.
    EXPECT_TRUE(isoFrom(eight, eight, 0, {0}));
}

TEST(AdjacencyIso, AnEmptyTableMatchesNoAtomWithChildren) {
    freshTables tables;
    molGraph chain = carbonChain(3);
    // There is no fac call, so every permutation entry is empty. The middle of the chain, which
    // has two children from root 1, cannot match itself, while a lone atom without children still
    // does.
    EXPECT_FALSE(isoFrom(chain, chain, 1, {1}));
    molGraph carbon = graphFromEdges("C", {});
    EXPECT_TRUE(isoFrom(carbon, carbon, 0, {0}));
}

}  // namespace
