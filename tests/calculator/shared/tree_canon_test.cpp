// Tree canonical strings.
#include <gtest/gtest.h>

#include "calculator/shared/tree_canon.h"
#include "tests/common/test_helpers.h"

using namespace testhelpers;

namespace {

// S and D mark bond order in the expected strings: the star case shows an order-2 bond written as
// D and order-1 bonds as S.
const std::string S = "\x01", D = "\x02";

struct treeCase {
    const char* name;
    molGraph graph;
    std::string canon;
};

TEST(CentroidTreeCanon, KnownCodes) {
    molGraph star = graphFromEdges("C O N S", {});
    // The bonds are added one by one so that each gets its own order; the expected string lists
    // the order-1 branches before the order-2 one.
    star.addBond(0, 1, 2);
    star.addBond(0, 2, 1);
    star.addBond(0, 3, 1);
    // A tree with two centroids (C-O, the chain of four) gives two rooted strings side by side;
    // the empty graph gives "".
    const treeCase cases[] = {
        {"C-C-O", graphFromEdges("C C O", {{0, 1}, {1, 2}}), "($C(" + S + "C)(" + S + "O))"},
        {"C-O", graphFromEdges("C O", {{0, 1}}), "($C(" + S + "O))($O(" + S + "C))"},
        {"star, orders 2 1 1", star, "($C(" + S + "N)(" + S + "S)(" + D + "O))"},
        {"chain of four", graphFromEdges("C C C C", {{0, 1}, {1, 2}, {2, 3}}),
         "($C(" + S + "C(" + S + "C))(" + S + "C))($C(" + S + "C(" + S + "C))(" + S + "C))"},
        {"chain of five", graphFromEdges("C C C C C", {{0, 1}, {1, 2}, {2, 3}, {3, 4}}),
         "($C(" + S + "C(" + S + "C))(" + S + "C(" + S + "C)))"},
        {"C before Cl", graphFromEdges("N Cl C", {{0, 1}, {0, 2}}), "($N(" + S + "C)(" + S + "Cl))"},
        {"no atoms", molGraph(), ""},
    };
    for (auto c : cases) EXPECT_EQ(centroidTreeCanon(c.graph, 0), c.canon) << c.name;
}

TEST(CentroidTreeCanon, IsomorphicTreesNumberedApartAgree) {
    molGraph a = graphFromEdges("C C O N C", {{0, 1}, {1, 2}, {1, 3}, {3, 4}});
    // The same tree as a, with its atoms renumbered and its edges listed in a different order and
    // direction.
    molGraph b = graphFromEdges("N C C O C", {{4, 0}, {0, 1}, {3, 1}, {1, 2}});
    EXPECT_EQ(centroidTreeCanon(a, 0), centroidTreeCanon(b, 0));
    // Only the N and O types are swapped, so the codes must differ.
    molGraph c = graphFromEdges("C C N O C", {{0, 1}, {1, 2}, {1, 3}, {3, 4}});
    EXPECT_NE(centroidTreeCanon(a, 0), centroidTreeCanon(c, 0));
}

TEST(Centroid, DeeperOfTwoCentroidsComesFirst) {
    molGraph chain = graphFromEdges("C C C C", {{0, 1}, {1, 2}, {2, 3}});
    // A chain of four has two centroids, atoms 1 and 2; a chain of five has one, and -1 fills the
    // second place.
    EXPECT_EQ(centroid(chain, 0), std::make_pair(2, 1));
    molGraph five = graphFromEdges("C C C C C", {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    EXPECT_EQ(centroid(five, 0), std::make_pair(2, -1));
}

}  // namespace
