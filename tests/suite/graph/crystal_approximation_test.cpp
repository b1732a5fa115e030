// Graph algorithm 1, the crystal approximation: the breadth-first balls on a
// chain worked by hand, the forbidden masks and the depth of the pairing
// rounds, and the built program on small molecules and its options.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "suite/core/canonical_ids.h"
#include "suite/core/recursive_search.h"
#include "suite/graph/breadth_first_growth.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

const idFunction plainId = [](edgeMask& mask) { return canoniseNegative(mask); };

std::vector<size_t> memberCounts(const std::vector<lightSet>& level) {
    std::vector<size_t> counts;
    for (const lightSet& set : level) counts.push_back(set.members.size());
    std::sort(counts.begin(), counts.end());
    return counts;
}

// A chain of six single bonds through seven carbons. Level 1 keeps the two
// end stars (single bonds) and the five inner stars (2-bond paths); at level
// 2 the end seeds meet known masks, the 3-bond balls of the second and the
// sixth atom are kept and the three 4-bond balls, which pairwise overlap,
// are dropped; at level 3 every ball is known, so the last level is empty.
TEST(Bfa, ChainOfSevenGivesThreeLevelsTheLastEmpty) {
    useAsSearchGraph(carbonChain(7));
    fillEdgeListHash();
    lightAssemblyState root = rootState();
    std::vector<std::vector<lightSet>> levels;
    bfa(root, levels, false);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(memberCounts(levels[0]), (std::vector<size_t>{2, 5}));
    ASSERT_EQ(levels[1].size(), 1u);
    EXPECT_EQ(levels[1][0].size, 3u);
    ASSERT_EQ(levels[1][0].members.size(), 2u);
    EXPECT_EQ(levels[1][0].members[0].edges | levels[1][0].members[1].edges, maskOf({0, 1, 2, 3, 4, 5}));
    // Kept balls grow inside their host fragment from now on.
    EXPECT_EQ(levels[1][0].members[0].allowed, allEdges);
    EXPECT_TRUE(levels[2].empty());
}

// A state without two isomorphic coexisting stars: one level, and the
// set-fusion road has nothing to pair.
TEST(Bfa, NoCoexistingStarsGiveOneLevel) {
    useAsSearchGraph(graphFromEdges("C C O", {{0, 1}, {1, 2}}));
    fillEdgeListHash();
    lightAssemblyState root = rootState();
    std::vector<std::vector<lightSet>> levels;
    bfa(root, levels, false);
    EXPECT_EQ(levels.size(), 1u);
    std::vector<lightPairMatching> pairs;
    maskSet forbidden;
    EXPECT_EQ(bfEnumForbidden2(root, pairs, forbidden, 1, false), 0);
    EXPECT_TRUE(pairs.empty());
}

// The 2-bond paths of a chain of seven, as one set.
lightSet twoBondPaths() {
    lightSet set(2, 1);
    for (int e = 0; e + 1 < 6; ++e) {
        lightMatching m;
        m.edges = maskOf({e, e + 1});
        m.atoms.set(e);
        m.atoms.set(e + 1);
        m.atoms.set(e + 2);
        m.allowed = allEdges;
        set.insert(m);
    }
    return set;
}

bool uses(const std::vector<lightPairMatching>& pairs, const edgeMask& mask) {
    return std::any_of(pairs.begin(), pairs.end(),
                       [&](const lightPairMatching& p) { return p.left == mask || p.right == mask; });
}

std::vector<std::pair<edgeMask, edgeMask>> copiesOf(const std::vector<lightPairMatching>& pairs) {
    std::vector<std::pair<edgeMask, edgeMask>> copies;
    for (const lightPairMatching& p : pairs) copies.emplace_back(p.left, p.right);
    return copies;
}

// A forbidden mask takes part in no pair; the other pairs are those of
// matchList, in its order.
TEST(MatchListForbidden, ForbiddenMasksAreNeverPaired) {
    useAsSearchGraph(carbonChain(7));
    const edgeMask forbiddenPath = maskOf({2, 3});
    lightSet set = twoBondPaths();
    maskSet forbidden{forbiddenPath}, seen;
    std::vector<lightMatching> grown;
    std::vector<lightPairMatching> pairs;
    std::vector<edgeMask> unread;
    set.matchListForbidden(grown, pairs, seen, forbidden, unread);
    EXPECT_EQ(set.size, 2u);
    EXPECT_FALSE(uses(pairs, forbiddenPath));

    std::vector<lightPairMatching> all, allowed;
    twoBondPaths().matchList(all);
    for (const lightPairMatching& p : all)
        if (p.left != forbiddenPath && p.right != forbiddenPath) allowed.push_back(p);
    EXPECT_EQ(copiesOf(pairs), copiesOf(allowed));
    EXPECT_FALSE(grown.empty());
}

// A forbidden occurrence is not grown: with every path but {2, 3} forbidden
// nothing pairs and nothing grows.
TEST(MatchListForbidden, ForbiddenOccurrencesAreNotGrown) {
    useAsSearchGraph(carbonChain(7));
    lightSet set = twoBondPaths();
    maskSet forbidden, seen;
    for (const lightMatching& m : set.members)
        if (m.edges != maskOf({2, 3})) forbidden.insert(m.edges);
    std::vector<lightMatching> grown;
    std::vector<lightPairMatching> pairs;
    set.matchListForbidden(grown, pairs, seen, forbidden);
    EXPECT_TRUE(pairs.empty());
    EXPECT_TRUE(grown.empty());
}

// Depth 0 runs no round: only the given sets are paired; depth 1 runs one
// round over their growth.
TEST(PairingRounds, DepthBoundsTheRounds) {
    useAsSearchGraph(carbonChain(9));
    for (const auto& [depth, rounds] : std::vector<std::pair<int, int>>{{0, 0}, {-3, 0}, {1, 1}}) {
        std::vector<lightSet> sets{twoBondPaths()};
        maskSet seen, forbidden;
        std::vector<lightPairMatching> pairs;
        EXPECT_EQ(pairingRounds(sets, seen, forbidden, depth, plainId, pairs, 1), rounds) << depth;
        const bool grownPairs = std::any_of(pairs.begin(), pairs.end(), [](const lightPairMatching& p) { return p.size == 3; });
        EXPECT_EQ(grownPairs, depth > 0) << depth;
    }
}

std::string resultOf(const scratchFolder& dir, const std::string& name) {
    return withoutTicks(readFile(dir.file(name + "Out")));
}

// The built program: an index from the exact one up to bonds - 1, exact
// without growth rounds, whatever the fusion depth.
TEST(CrystalApproximation, IndicesStayBetweenExactAndBondsMinusOne) {
    const struct {
        const char* name;
        const char* molfile;
        int exact;
        int bonds;
    } cases[] = {{"chain7", "suite/graph/chain7.mol", 3, 6},
                 {"chain9", "suite/search/chain9.mol", 3, 8},
                 {"aromatic", "suite/search/aromatic_ring_with_type6.mol", 4, 6},
                 {"c_c_o", "suite/search/c_c_o.mol", 1, 2},
                 {"one_atom", "suite/search/one_atom.mol", -1, 0}};
    for (const auto& c : cases) {
        for (const char* options : {"", " -pathway=0", " -searchDepth=0", " -fusionDepth=2", " -fusionDepth=-1",
                                    " -searchDepth=2 -sdIncrement=1"}) {
            scratchFolder dir;
            dir.copyIn(testData(c.molfile), std::string(c.name) + ".mol");
            const runResult r = runSuite(dir, std::string(c.name) + " -runStrings=0 -algoType=1" + options);
            ASSERT_EQ(r.status, 0) << c.name << options << r.err;
            const std::string result = resultOf(dir, c.name);
            const std::string head = std::string(c.name) + " has assembly index: ";
            ASSERT_EQ(result.rfind(head, 0), 0u) << result;
            const int index = std::stoi(result.substr(head.size()));
            EXPECT_GE(index, c.exact) << c.name << options;
            EXPECT_LE(index, std::max(c.bonds - 1, -1)) << c.name << options;
            if (std::string(options) == " -searchDepth=0") {
                EXPECT_EQ(index, c.exact) << c.name;
            }
            EXPECT_EQ(fileExists(dir.file(std::string(c.name) + "Pathway")), std::string(options) != " -pathway=0")
                << c.name << options;
        }
    }
}

TEST(CrystalApproximation, GraphFileWithPathwayAndNoTime) {
    scratchFolder dir;
    std::ofstream(dir.file("chain")) << carbonChainGraphFile("chain", 5);
    ASSERT_EQ(runSuite(dir, "chain -runStrings=0 -algoType=1").status, 0);
    EXPECT_EQ(resultOf(dir, "chain"), "chain has assembly index: 2\ntime to completion: T\n");
    const std::string pathway = readFile(dir.file("chainPathway"));
    for (const char* key : {"\"file_graph\"", "\"remnant\"", "\"duplicates\"", "\"removed_edges\""})
        EXPECT_NE(pathway.find(key), std::string::npos) << key;
    // The budget counts from process start: none is left at the root.
    ASSERT_EQ(runSuite(dir, "chain -runStrings=0 -algoType=1 -runTime=0").status, 0);
    EXPECT_EQ(resultOf(dir, "chain"), "chain has assembly index: 2147483647\ntime to completion: T\n");
}

// Two bonds between the same atoms: the growth, which finds an edge by its
// atoms, gave 5 where the exact searches agree on 6. It is refused instead.
TEST(CrystalApproximation, ParallelBondsAreRefused) {
    scratchFolder dir;
    dir.copyIn(testData("suite/graph/parallel_bonds.mol"), "twin.mol");
    const runResult exact = runSuite(dir, "twin -runStrings=0 -pathway=0");
    ASSERT_EQ(exact.status, 0) << exact.err;
    EXPECT_EQ(resultOf(dir, "twin"), "twin has assembly index: 6\ntime to completion: T\n");
    const runResult r = runSuite(dir, "twin -runStrings=0 -algoType=1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("veltrix-suite: twin.mol: atoms 2 and 3 are joined by more than one bond"), std::string::npos)
        << r.err;
    EXPECT_EQ(readFile(dir.file("twinOut")), "");
}

TEST(ParallelBondProblem, NamesTheFirstPairJoinedTwice) {
    const struct {
        const char* name;
        std::vector<edgeTriple> edges;
        const char* problem;  // start of the text, "" for none
    } cases[] = {{"simple", {{0, 1, 0}, {1, 2, 1}, {0, 2, 1}}, ""},
                 {"none", {}, ""},
                 {"twice", {{0, 1, 0}, {1, 2, 1}, {1, 2, 2}}, "atoms 2 and 3 are joined by more than one bond"},
                 {"reversed", {{3, 1, 0}, {1, 3, 1}}, "atoms 2 and 4 are joined"}};
    for (const auto& c : cases) {
        const std::string problem = parallelBondProblem(c.edges);
        if (std::string(c.problem).empty())
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.name << ": " << problem;
    }
}

}  // namespace
