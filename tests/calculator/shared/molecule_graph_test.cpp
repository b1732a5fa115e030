// The molecule graph: the edge-list rule, the console dump, connected pieces
// and the two rebuilds after dropping atoms.
#include <gtest/gtest.h>

#include "calculator/shared/molecule_graph.h"
#include "tests/common/test_helpers.h"

using namespace testhelpers;

namespace {

// Each edgeTriple becomes the row {first, second, third}, so a whole edge list can be compared in
// one EXPECT_EQ and is printed in full on failure.
std::vector<std::vector<int>> asRows(const std::vector<edgeTriple>& edges) {
    std::vector<std::vector<int>> rows;
    for (const auto& e : edges) rows.push_back({e.first, e.second, e.third});
    return rows;
}

// The triangle's bonds are added 0-1, 1-2, 0-2, so atom 2 holds 1 in slot 0 and 0 in slot 1. The
// list still comes out ordered by the lower atom: 0-1, 0-2, then 1-2.
TEST(EdgeListRule, TriangleIsListedFromLowerAtomsInSlotOrder) {
    molGraph g = graphFromEdges("C C C", {{0, 1}, {1, 2}, {0, 2}});
    EXPECT_EQ(g.atoms[2].bonds[0].neighbour, 1);
    EXPECT_EQ(g.atoms[2].bonds[1].neighbour, 0);
    EXPECT_EQ(asRows(g.writeEdgeList()), (std::vector<std::vector<int>>{{0, 1, 0}, {0, 2, 1}, {1, 2, 1}}));
}

// The self-bond 1-1 and the bond 0-1 give bondCount 2, so the self-bond counts once. Atom 1 holds
// three slots: one for atom 0 and two for itself. Only 0-1 appears in the edge list.
TEST(EdgeListRule, SelfBondIsStoredTwiceCountedOnceAndNeverListed) {
    molGraph g = graphFromEdges("C C", {{0, 1}, {1, 1}});
    EXPECT_EQ(g.bondCount, 2);
    EXPECT_EQ(g.atoms[1].bonds.size(), 3u);
    EXPECT_EQ(asRows(g.writeEdgeList()), (std::vector<std::vector<int>>{{0, 1, 0}}));
}

// Bonds 0-1 and 1-0 join the same pair but make two rows. The rows differ only in their third
// value, 0 and 1.
TEST(EdgeListRule, ParallelBondsAreTwoEdges) {
    molGraph g = graphFromEdges("C O", {{0, 1}, {1, 0}});
    EXPECT_EQ(asRows(g.writeEdgeList()), (std::vector<std::vector<int>>{{0, 1, 0}, {0, 1, 1}}));
}

TEST(ConsoleDump, ListsAtomsAndBondsCountedFromOne) {
    molGraph g;
    g.addAtom(std::string("C"));
    g.addAtom(std::string("O"));
    // This bond of order 2 shows up at both atoms in the dump below.
    g.addBond(0, 1, 2);
    g.addAtom(std::string("N"));
    // This bond is pushed at atom 2 only, with a negative order and no mirror at atom 0. The dump
    // still prints it as stored, because each atom's line comes from its own slot list.
    g.atoms[2].bonds.push_back(bond{0, -3});
    testing::internal::CaptureStdout();
    g.printToCout();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "There are 3 atoms in the molecule-graph\n"
              "Atom 1 is of type C and adjacent to atoms 2 with bond order 2, \n"
              "Atom 2 is of type O and adjacent to atoms 1 with bond order 2, \n"
              "Atom 3 is of type N and adjacent to atoms 1 with bond order -3, \n");
}

// With no atoms, the dump, the edge list and the piece count all handle the empty graph.
TEST(ConsoleDump, EmptyGraphPrintsTheCountLineAlone) {
    molGraph g;
    testing::internal::CaptureStdout();
    g.printToCout();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "There are 0 atoms in the molecule-graph\n");
    EXPECT_TRUE(g.writeEdgeList().empty());
    EXPECT_EQ(g.countPieces(), 0);
}

// The bonds 0-1-2 and 3-4 make two pieces, and atom 5 has no bond, which makes three.
TEST(ConnectedPieces, TwoPiecesAndAnIsolatedAtomAreThree) {
    molGraph g = graphFromEdges("C C C C C O", {{0, 1}, {1, 2}, {3, 4}});
    EXPECT_EQ(g.countPieces(), 3);
    std::vector<bool> visited(6, false);
    // Starting the walk at atom 1 marks only its own piece, atoms 0 to 2, and leaves the other
    // pieces unmarked.
    g.disjointFragmentsR(visited, 1);
    EXPECT_EQ(visited, (std::vector<bool>{true, true, true, false, false, false}));
}

// Atom 1 is a COLLAPSE atom, so it is dropped with its bonds 0-1 and 1-2. Atoms 2 and 3 become 1
// and 2, so 2-3 turns into 1-2 and 0-3 turns into 0-2, leaving two bonds.
TEST(RemoveAndCollapse, DropsCollapsedAtomsAndRenumbers) {
    molGraph g = graphFromEdges("C COLLAPSE C O", {{0, 1}, {1, 2}, {2, 3}, {0, 3}});
    g.removeAndCollapse();
    ASSERT_EQ(g.atoms.size(), 3u);
    EXPECT_EQ(g.atoms[2].type, "O");
    EXPECT_EQ(g.bondCount, 2);
    EXPECT_EQ(asRows(g.writeEdgeList()), (std::vector<std::vector<int>>{{0, 2, 0}, {1, 2, 0}}));
}

TEST(MolfileReader, RebuildKeepsLowByteOfOrders) {
    // With hydrogen removal on the graph is always rebuilt: 200 becomes -56,
    // 256 becomes 0 but stays (the zero test comes before the cut).
    molGraph g = graphFromEdges("C C C", {});
    g.addBond(0, 1, 200);
    g.addBond(1, 2, 256);
    g.removeAndCollapse();
    // The stored order 200 has the low byte 200, and read as signed that is 200 − 256 = −56.
    EXPECT_EQ(g.atoms[0].bonds[0].order, -56);
    EXPECT_EQ(g.atoms[1].bonds[1].order, 0);
    EXPECT_EQ(g.bondCount, 2);
}

// One bond 0-2 of the given order; kept says whether collapse keeps it, and keptOrder is the order
// it holds afterwards.
struct collapseCase {
    const char* name;
    int16_t order;
    bool kept;
    int16_t keptOrder;
};

// collapse drops X (atom 1) along with the 0-1 bond, and N moves from index 2 to index 1. A bond
// of order 0 is dropped, while 256 is kept with order 0, so the zero test here also comes before
// the cut to the low byte.
TEST(SuiteCollapse, RebuildsOrdersByTheirLowByte) {
    const collapseCase cases[] = {
        {"single", 1, true, 1}, {"order200", 200, true, -56}, {"order256", 256, true, 0}, {"order0", 0, false, 0}};
    for (const collapseCase& c : cases) {
        molGraph g = graphFromEdges("C X N", {});
        g.addBond(0, 2, c.order);
        g.addBond(0, 1, 1);
        g.collapse();
        ASSERT_EQ(g.atoms.size(), 2u) << c.name;
        EXPECT_EQ(g.atoms[1].type, "N") << c.name;
        EXPECT_EQ(g.bondCount, c.kept ? 1 : 0) << c.name;
        ASSERT_EQ(g.atoms[0].bonds.size(), c.kept ? 1u : 0u) << c.name;
        if (c.kept) {
            EXPECT_EQ(g.atoms[0].bonds[0].neighbour, 1) << c.name;
            EXPECT_EQ(g.atoms[0].bonds[0].order, c.keptOrder) << c.name;
            EXPECT_EQ(g.atoms[1].bonds[0].neighbour, 0) << c.name;
        }
    }
}

// X at index 0 goes, and the two C atoms become 0 and 1. The old 1-2 bond becomes 0-1, and the
// self-bond at the last atom is dropped, so one bond is left.
TEST(SuiteCollapse, DropsSelfBondsAndBondsToDroppedAtoms) {
    molGraph g = graphFromEdges("X C C", {{0, 1}, {1, 2}});
    g.addBond(2, 2, 1);
    g.collapse();
    ASSERT_EQ(g.atoms.size(), 2u);
    EXPECT_EQ(edgePairs(g), (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(g.bondCount, 1);
}

// One bond of negative order, seen through both rebuilds. A mark {-1, -1}
// names no atom; {0, -1} names atom 0 although it is a mark too.
struct negativeOrderCase {
    const char* name;
    bool suiteCollapse;    // collapse (kept at one end) or removeAndCollapse (rebuilt)
    int16_t neighbour;     // of the bond stored at atom 0 only
    int16_t order;
    size_t bondsAtZero;    // bonds of atom 0 after the rebuild
    int16_t keptNeighbour; // of atom 0's last bond after the rebuild
    int16_t keptOrder;
    // The expected bondCount, 1 in every case: the pushed bond is not added through addBond.
    int32_t bondCount;
};

TEST(NegativeOrderBonds, MarksStayInTheSuiteAndTheCalculatorRebuildIsUnchanged) {
    // A single bond 0-2 in every case; collapse drops atom 1, removeAndCollapse
    // atom 3.
    const negativeOrderCase cases[] = {
        {"suiteKeepsMarkWithoutNeighbour", true, -1, -1, 2, -1, -1, 1},
        {"suiteKeepsMarkNamingAtomZero", true, 0, -1, 2, 0, -1, 1},
        {"suiteKeepsMarkNamingDroppedAtom", true, 1, -1, 2, 1, -1, 1},
        {"suiteKeepsMarkNamingNoAtomOfTheGraph", true, 300, -2, 2, 300, -2, 1},
        {"calculatorDropsMarkWithoutNeighbour", false, -1, -1, 1, 2, 1, 1},
        {"calculatorDropsBondToCollapsedAtom", false, 3, -1, 1, 2, 1, 1},
        {"calculatorDropsBondToNoAtomOfTheGraph", false, 300, -2, 1, 2, 1, 1},
    };
    for (const negativeOrderCase& c : cases) {
        // collapse drops X, moving N to index 1. removeAndCollapse drops atom 3, so N stays at
        // index 2. That is why the mirror check below picks atom 1 or atom 2.
        molGraph g = graphFromEdges("C X N COLLAPSE", {{0, 2}});
        // This bond is stored at atom 0 alone, with no mirror and no count.
        g.atoms[0].bonds.push_back(bond{c.neighbour, c.order});
        if (c.suiteCollapse)
            g.collapse();
        else
            g.removeAndCollapse();
        ASSERT_EQ(g.atoms.size(), 3u) << c.name;
        EXPECT_EQ(g.bondCount, c.bondCount) << c.name;
        ASSERT_EQ(g.atoms[0].bonds.size(), c.bondsAtZero) << c.name;
        EXPECT_EQ(g.atoms[0].bonds.back().neighbour, c.keptNeighbour) << c.name;
        EXPECT_EQ(g.atoms[0].bonds.back().order, c.keptOrder) << c.name;
        // Only the single bond is mirrored.
        ASSERT_EQ(g.atoms[c.suiteCollapse ? 1 : 2].bonds.size(), 1u) << c.name;
    }
}

// Between two kept atoms, a negative order (−56) is mirrored at both ends and counted. So in the
// cases above, it is the neighbour that makes removeAndCollapse drop the bond, not the sign of its
// order.
TEST(NegativeOrderBonds, CalculatorRebuildMirrorsANegativeOrderBetweenKeptAtoms) {
    molGraph g = graphFromEdges("C COLLAPSE N", {{0, 1}});
    g.addBond(0, 2, -56);
    g.removeAndCollapse();
    ASSERT_EQ(g.atoms.size(), 2u);
    EXPECT_EQ(g.bondCount, 1);
    ASSERT_EQ(g.atoms[0].bonds.size(), 1u);
    ASSERT_EQ(g.atoms[1].bonds.size(), 1u);
    EXPECT_EQ(g.atoms[0].bonds[0].neighbour, 1);
    EXPECT_EQ(g.atoms[0].bonds[0].order, -56);
    EXPECT_EQ(g.atoms[1].bonds[0].neighbour, 0);
    EXPECT_EQ(g.atoms[1].bonds[0].order, -56);
}

}  // namespace
