// The search graph of the suite: single-kind bonds, orders of 8 and more and
// atoms typed "X" leave it; what stays keeps its edge-list order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "calculator/shared/graph_file_reader.h"
#include "suite/core/preprocessing.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

bool sameTriple(const edgeTriple& a, const edgeTriple& b) {
    return a.first == b.first && a.second == b.second && a.third == b.third;
}

struct preprocessCase {
    const char* name;
    molGraph input;
    std::vector<std::pair<int, int>> keptEdges;  // edge list of the search graph
    size_t atoms;
    std::vector<edgeTriple> removed;             // in any order
};

std::vector<preprocessCase> cases() {
    std::vector<preprocessCase> c;
    // C-C and C-O occur once each: both go, the atoms stay.
    c.push_back({"c_c_o", graphFromEdges("C C O", {{0, 1}, {1, 2}}), {}, 3, {{0, 1, 0}, {1, 2, 1}}});
    // Six C-C single bonds of one kind: nothing goes.
    c.push_back({"ring6", graphFromEdges("C C C C C C", {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}}),
                 {{0, 1}, {0, 5}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}, 6, {}});
    // Hydrogens are ordinary atoms: four C-H bonds of one kind stay.
    c.push_back({"methane", graphFromEdges("C H H H H", {{0, 1}, {0, 2}, {0, 3}, {0, 4}}),
                 {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 5, {}});
    // The one C-N bond goes; the rest keep their edge-list order.
    c.push_back({"ring_with_branches",
                 graphFromEdges("C C C C O O N", {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {2, 5}, {1, 6}}),
                 {{0, 1}, {0, 3}, {0, 4}, {1, 2}, {2, 3}, {2, 5}}, 7, {{1, 6, 2}}});
    // A single and a double bond between the same types are two kinds.
    {
        molGraph g = graphFromEdges("C C C", {{0, 1}});
        g.addBond(1, 2, 2);
        c.push_back({"single_and_double", g, {}, 3, {{0, 1, 0}, {1, 2, 1}}});
    }
    // Two bonds of order 8 of one kind: both leave, neither is listed.
    {
        molGraph g = graphFromEdges("C C C C C", {{2, 3}, {3, 4}});
        g.addBond(0, 1, 8);
        g.addBond(1, 2, 8);
        c.push_back({"order8_twice", g, {{2, 3}, {3, 4}}, 5, {}});
    }
    // Orders that agree in their low byte are one kind (count 2, nothing
    // listed), but an order of 8 or more never stays.
    {
        molGraph g = graphFromEdges("C C C", {{0, 1}});
        g.addBond(1, 2, 257);
        c.push_back({"orders_1_and_257", g, {{0, 1}}, 3, {}});
    }
    // A single-kind bond of the largest orders leaves like any other: its
    // mark must not wrap round to a negative order, which would stay.
    {
        molGraph g = graphFromEdges("C C C C", {{0, 1}, {1, 2}});
        g.addBond(2, 3, 32765);
        c.push_back({"single_kind_order_32765", g, {{0, 1}, {1, 2}}, 4, {{2, 3, 1}}});
    }
    return c;
}

TEST(SuitePreprocessing, SearchGraphAndRemovedBonds) {
    for (preprocessCase& c : cases()) {
        const molGraph before = c.input;
        std::vector<edgeTriple> removed = {{9, 9, 9}};
        molGraph result = preprocessWriteback(c.input, removed);
        EXPECT_EQ(edgePairs(result), c.keptEdges) << c.name;
        EXPECT_EQ(result.atoms.size(), c.atoms) << c.name;
        EXPECT_EQ(result.bondCount, static_cast<int>(c.keptEdges.size())) << c.name;
        ASSERT_EQ(removed.size(), c.removed.size()) << c.name;
        for (const edgeTriple& want : c.removed)
            EXPECT_TRUE(std::any_of(removed.begin(), removed.end(),
                                    [&](const edgeTriple& got) { return sameTriple(got, want); }))
                << c.name << " misses " << want.first << "," << want.second << "," << want.third;
        // The input is not changed, and preprocess gives the same graph.
        EXPECT_EQ(c.input.bondCount, before.bondCount) << c.name;
        EXPECT_EQ(c.input.atoms[0].bonds.size(), before.atoms[0].bonds.size()) << c.name;
        molGraph plain = preprocess(c.input);
        EXPECT_EQ(edgePairs(plain), c.keptEdges) << c.name;
    }
}

TEST(SuitePreprocessing, VerticesTypedXLeaveAndLaterAtomsMoveDown) {
    std::ifstream file(fixture("graph_with_x_vertex"));
    ASSERT_TRUE(file.is_open());
    molGraph g;
    graphio(file, g, "graph_with_x_vertex");
    std::vector<edgeTriple> removed;
    molGraph result = preprocessWriteback(g, removed);
    EXPECT_TRUE(removed.empty());
    ASSERT_EQ(result.atoms.size(), 4u);
    for (const atom& a : result.atoms) EXPECT_EQ(a.type, "C");
    EXPECT_EQ(edgePairs(result), (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}}));
    EXPECT_EQ(result.bondCount, 2);
}

TEST(SuitePreprocessing, RefusesNegativeBondOrders) {
    molGraph g = graphFromEdges("C C", {});
    g.addBond(0, 1, -1);
    EXPECT_EXIT(preprocess(g), ::testing::ExitedWithCode(1), "negative order -1");
}

}  // namespace
