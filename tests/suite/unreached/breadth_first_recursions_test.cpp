// The older breadth-first recursions, called directly (nothing calls them):
// the two generators agree where they should, and the recursion stays
// between the exact index and bonds - 1, with and without growth rounds.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

#include "suite/core/search_steps.h"
#include "suite/graph/breadth_first_growth.h"
#include "suite/unreached/breadth_first_recursions.h"
#include "tests/suite/core/test_support.h"
#include "tests/suite/unreached/reference_sample.h"

using namespace suitetest;

namespace {

using pairKey = std::tuple<std::string, std::string, int>;

std::vector<pairKey> keysOf(const std::vector<lightPairMatching>& pairs) {
    std::vector<pairKey> keys;
    for (const lightPairMatching& p : pairs) keys.emplace_back(p.left.to_string(), p.right.to_string(), p.size);
    return keys;
}

struct generated {
    std::vector<pairKey> pairs;
    int rounds = 0;
};

template <typename Generate>
generated generate(const molGraph& graph, Generate g) {
    useAsSearchGraph(graph);
    totalBonds = static_cast<int>(univEdgeList.size());
    fillEdgeListHash();
    lightAssemblyState root = rootState();
    std::vector<lightPairMatching> pairs;
    maskSet forbidden;
    generated out;
    out.rounds = g(root, pairs, forbidden);
    out.pairs = keysOf(pairs);
    return out;
}

std::vector<std::pair<const char*, molGraph>> fixtures() {
    return {{"chain7", carbonChain(7)},
            {"ring6", carbonRing(6)},
            {"branched", graphFromEdges("C C C C O C C C O", {{0, 1}, {1, 2}, {1, 3}, {3, 4}, {4, 5}, {5, 6},
                                                              {5, 7}, {7, 8}})}};
}

// With one extra level and searchDepth d, bfEnumForbidden is
// bfEnumForbiddenSD with depth d.
TEST(BfEnumForbidden, OneExtraLevelIsTheTwoLevelForm) {
    for (int depth : {0, 1, 3}) {
        for (const auto& [name, graph] : fixtures()) {
            settingsGuard settings;
            searchDepth = depth;
            const generated a = generate(graph, [](lightAssemblyState& s, std::vector<lightPairMatching>& p,
                                                   maskSet& f) { return bfEnumForbidden(s, p, f, 1, false); });
            const generated b = generate(graph, [depth = depth](lightAssemblyState& s, std::vector<lightPairMatching>& p,
                                                                maskSet& f) { return bfEnumForbiddenSD(s, p, f, depth, false); });
            EXPECT_EQ(a.rounds, b.rounds) << name << " depth " << depth;
            EXPECT_EQ(a.pairs, b.pairs) << name << " depth " << depth;
            if (depth == 0) {
                EXPECT_EQ(a.rounds, 0) << name;
            }
        }
    }
}

// No extra level keeps only the highest level's pairs; a negative count
// processes none.
TEST(BfEnumForbidden, ExtraLevelsChooseTheLevels) {
    const molGraph chain = carbonChain(7);
    auto run = [&](int extra) {
        return generate(chain, [extra](lightAssemblyState& s, std::vector<lightPairMatching>& p, maskSet& f) {
            return bfEnumForbidden(s, p, f, extra, false);
        });
    };
    const generated none = run(-1), top = run(0), two = run(1), all = run(50);
    EXPECT_TRUE(none.pairs.empty());
    EXPECT_EQ(none.rounds, 0);
    EXPECT_LE(top.pairs.size(), two.pairs.size());
    EXPECT_LE(two.pairs.size(), all.pairs.size());
    EXPECT_FALSE(all.pairs.empty());
}

int bfaIndex(molGraph molecule, int extraLevels) {
    return unreachedtest::indexWrittenBy(
        [extraLevels](molGraph& graph, std::ofstream& out) {
            testing::internal::CaptureStdout();
            searchFromRoot(graph, out, false, true, [extraLevels](lightAssemblyState& root, int& best) {
                fillEdgeListHash();
                maskSet forbidden;
                bfaRecursiveAssembly(root, best, forbidden, extraLevels);
            });
            testing::internal::GetCapturedStdout();
        },
        molecule);
}

TEST(BfaRecursiveAssembly, HandWorkedMolecules) {
    for (int depth : {0, 1}) {
        settingsGuard settings;
        searchDepth = depth;
        EXPECT_EQ(bfaIndex(carbonChain(5), 1), 2) << depth;  // four bonds
        EXPECT_EQ(bfaIndex(graphFromEdges("C C O N", {{0, 1}, {1, 2}, {2, 3}}), 1), 2) << depth;
        EXPECT_EQ(bfaIndex(carbonChain(7), 1), 3) << depth;
    }
}

// Without growth rounds the generator's pairs and the ordinal pairs are
// tried together; the generator's are cut from the state before the ordinal
// cut, so no copy reaches outside its fragment and no saving counts twice.
TEST(BfaRecursiveAssembly, ReferenceMoleculesInRangeWithAndWithoutRounds) {
    for (int depth : {0, 1}) {
        settingsGuard settings;
        searchDepth = depth;
        unreachedtest::expectReferenceSampleInRange([](molGraph& molecule) { return bfaIndex(molecule, 1); });
    }
}

}  // namespace
