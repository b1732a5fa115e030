// The older DAG searches, called directly: exact like graph algorithm 0.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stack>

#include "calculator/shared/mask_printing.h"
#include "suite/core/canonical_ids.h"
#include "suite/core/entry_points.h"
#include "suite/core/fragment_dag.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_steps.h"
#include "suite/graph/sorted_dag.h"
#include "suite/graph/stack_search.h"
#include "suite/unreached/older_dag_searches.h"
#include "tests/suite/core/test_support.h"
#include "tests/suite/unreached/reference_sample.h"

using namespace suitetest;

namespace {

// The older stack search from the root, set up as graph algorithm 2 does.
int olderStackIndex(molGraph molecule, int enumMax = DEFAULT_ENUM_MAX) {
    return unreachedtest::indexWrittenBy(
        [enumMax](molGraph& graph, std::ofstream& out) {
            ENUM_MAX = enumMax;
            testing::internal::CaptureStdout();
            prepareSearch(graph, false);
            lightAssemblyState root = rootState();
            lightAssemblyMap[root.hashf2()] = 0;
            std::stack<lightAssemblyState> stack;
            stack.push(root);
            out << bnbLightLoop(false, stack) << "\n";
            testing::internal::GetCapturedStdout();
        },
        molecule);
}

TEST(BnbLightLoop, HandWorkedMolecules) {
    for (const unreachedtest::handWorkedCase& c : unreachedtest::handWorkedMolecules())
        EXPECT_EQ(olderStackIndex(c.graph), c.index) << c.name;
}

// The enumeration limit that makes graph algorithm 2 give "?" does not stop
// this search: it goes on with what the cut enumeration found, so it writes
// an index, no longer exact but never below it.
TEST(BnbLightLoop, IgnoresTheEnumerationLimit) {
    settingsGuard settings;
    resetSearchState();
    ENUM_MAX = 1;
    molGraph chain = carbonChain(7);
    std::ostringstream algorithm2;
    testing::internal::CaptureStdout();
    bnbLight(chain, algorithm2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(algorithm2.str(), "?\n");
    const int index = olderStackIndex(carbonChain(7), 1);
    EXPECT_GE(index, 3);
    EXPECT_LE(index, 5);
}

TEST(BnbLightLoop, ReferenceMoleculesGiveThePublishedIndex) {
    const bool found = unreachedtest::forEachReferenceSample(24, [](const std::string& file, molGraph& molecule,
                                                                    int published) {
        EXPECT_EQ(olderStackIndex(molecule), published) << file;
    });
    if (!found) GTEST_SKIP() << "reference molecules not found under " << VELTRIX_MOLECULES_DIR;
}

}  // namespace

namespace {

TEST(CompareMatchings, ByPositionInClassEnteringMissingMasks) {
    resetSearchState();
    lightMaskHashPrint[maskOf({0, 1})] = {3, 2};
    lightMaskHashPrint[maskOf({2, 3})] = {3, 1};
    lightMatching a, b, missing;
    a.edges = maskOf({0, 1});
    b.edges = maskOf({2, 3});
    missing.edges = maskOf({5, 6});
    EXPECT_TRUE(compareLightMatching(b, a));
    EXPECT_FALSE(compareLightMatching(a, b));
    EXPECT_TRUE(compareLightMatching(missing, b));
    EXPECT_EQ(lightMaskHashPrint.at(missing.edges), std::make_pair(0, 0));
    topoMatching ta{a.edges, 0, 0}, tb{b.edges, 0, 0};
    EXPECT_TRUE(compareTopoMatching(tb, ta));
    EXPECT_FALSE(compareTopoMatching(ta, ta));
}

TEST(Dumps, MaskListAndDag) {
    resetSearchState();
    useAsSearchGraph(carbonChain(4));
    scratchFolder dir;
    {
        std::ofstream out(dir.file("masks"));
        std::vector<edgeMask> none;
        printMasklist(none, out);
        std::vector<edgeMask> two = {maskOf({0}), maskOf({1, 2})};
        printMasklist(two, out);
    }
    const std::string masks = readFile(dir.file("masks"));
    std::ostringstream single, pair;
    printMaskAsEdgeList(maskOf({0}), single);
    printMaskAsEdgeList(maskOf({1, 2}), pair);
    EXPECT_EQ(masks, "{}\n{" + single.str() + "," + pair.str() + "}\n");
    dag.assign(1, {});
    dag[0][maskOf({0})] = {7, {maskOf({0, 1})}};
    {
        std::ofstream out(dir.file("dag"));
        printDag(out);
    }
    const std::string expected = maskOf({0}).to_string() + " 7\n" + maskOf({0, 1}).to_string() + " \n";
    EXPECT_EQ(readFile(dir.file("dag")), expected);
    testing::internal::CaptureStdout();
    printDag();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    dag.clear();
}

}  // namespace

namespace {

// The root step of graph algorithm 0, with one of the older recursions below.
int olderRecursionIndex(molGraph molecule, bool (*recursion)(lightAssemblyState&, int&)) {
    return unreachedtest::indexWrittenBy(
        [recursion](molGraph& graph, std::ofstream& out) {
            testing::internal::CaptureStdout();
            searchFromRoot(graph, out, false, true, [recursion](lightAssemblyState& root, int& best) {
                if (!searchStepPrologue(root, best)) return;
                std::vector<std::map<int, lightSet>> levels;
                bool limitReached = false;
                initialRecEnum(root, levels, false, limitReached);
                expandEveryPair<false>(root, levels, best, recursion);
            });
            testing::internal::GetCapturedStdout();
        },
        molecule);
}

TEST(DagRecAssembly, BothOlderRecursionsAreExact) {
    for (auto recursion : {dagRecAssembly, dagRecAssembly2}) {
        for (const unreachedtest::handWorkedCase& c : unreachedtest::handWorkedMolecules())
            EXPECT_EQ(olderRecursionIndex(c.graph, recursion), c.index) << c.name;
        const bool found = unreachedtest::forEachReferenceSample(24, [&](const std::string& file, molGraph& molecule,
                                                                         int published) {
            EXPECT_EQ(olderRecursionIndex(molecule, recursion), published) << file;
        });
        if (!found) GTEST_SKIP() << "reference molecules not found under " << VELTRIX_MOLECULES_DIR;
    }
}

// Without a DAG the enumeration gives no level: the step returns false after
// its start (which records the index) and the state keeps its bonds.
TEST(DagRecAssembly, AnEmptyDagGivesNoLevel) {
    useAsSearchGraph(carbonChain(5));
    totalBonds = 4;
    lightAssemblyState state = rootState();
    int best = NO_INDEX_YET;
    testing::internal::CaptureStdout();
    const bool expanded = dagRecAssembly(state, best);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(expanded);
    EXPECT_EQ(best, 3);
    EXPECT_EQ(state.fragments, std::vector<edgeMask>{allEdges});
    std::vector<std::map<int, topoSet>> levels;
    EXPECT_EQ(dagRecEnum(state, levels, false), 0);
    EXPECT_TRUE(levels.empty());
}

}  // namespace

namespace {

// The pathway sort renumbers the pathway tables and the DAG alike, smaller
// subgraphs first; the plain tables stay as they were.
TEST(SortDagPrint, KeepsItsThreeTablesConsistent) {
    useAsSearchGraph(carbonChain(7));
    const std::vector<edgeMask> two = {maskOf({0, 1}), maskOf({1, 2}), maskOf({2, 3})};
    const std::vector<edgeMask> three = {maskOf({0, 1, 2}), maskOf({1, 2, 3})};
    for (const edgeMask& m : three) {
        edgeMask key = m;
        canonisePrint(key);  // the larger class first: ids 1 and 2 the wrong way round
    }
    for (const edgeMask& m : two) {
        edgeMask key = m;
        canonisePrint(key);
    }
    dagShadow.assign(4, {});
    for (int e = 0; e < 3; ++e) dagShadow[0][maskOf({e})].children = {two[e]};
    for (const edgeMask& m : two) dagShadow[1][m].children = {three[0], three[1], maskOf({5, 6, 4})};
    for (const edgeMask& m : three) dagShadow[2][m];
    sortDagPrint();
    EXPECT_TRUE(dagShadow.empty());
    ASSERT_GE(dag.size(), 3u);
    for (const auto& level : {1, 2})
        for (const auto& [mask, entry] : dag[level]) EXPECT_EQ(entry.first, lightMaskHashPrint.at(mask).first);
    EXPECT_LT(lightMaskHashPrint.at(two[0]).first, lightMaskHashPrint.at(three[0]).first);
    EXPECT_EQ(lightMaskHashPrint.at(two[0]).first, lightMaskHashPrint.at(two[2]).first);
    std::set<int> ids;
    for (const auto& [key, entry] : lightKeyPrint) ids.insert(entry.first);
    EXPECT_EQ(ids.size(), lightKeyPrint.size());
    for (const auto& [mask, entry] : lightMaskHashPrint) EXPECT_EQ(ids.count(entry.first), 1u);
    // Children the next level lacks are dropped.
    EXPECT_EQ(dag[1].at(two[0]).second, (std::vector<edgeMask>{three[0], three[1]}));
    EXPECT_TRUE(lightMaskHash.empty());
    dag.clear();
}

// Classes of a shadow made by hand, in the old id order 1 .. 4: P (three
// bonds, two masks of `pCounts`), Q (three bonds, one mask of count 6), S
// (four bonds, one mask) and A (two bonds, one mask); the last level is
// empty. Filled into the pathway tables or the plain ones.
struct handShadow {
    edgeMask a = maskOf({0, 1}), p1 = maskOf({0, 1, 2}), p2 = maskOf({4, 5, 6}), q = maskOf({1, 2, 3});
    edgeMask s = maskOf({0, 1, 2, 3});
    handShadow(std::pair<int32_t, int32_t> pCounts, bool print) {
        useAsSearchGraph(carbonChain(8));
        const std::pair<const char*, int> classes[] = {{"P", 1}, {"Q", 2}, {"S", 3}, {"A", 4}};
        const std::pair<edgeMask, int> masks[] = {{p1, 1}, {p2, 1}, {q, 2}, {s, 3}, {a, 4}};
        for (const auto& [name, id] : classes) {
            if (print)
                lightKeyPrint[keyNamed(name)] = {id, 1};
            else
                lightKey[keyNamed(name)] = id;
        }
        for (const auto& [mask, id] : masks) {
            if (print)
                lightMaskHashPrint[mask] = {id, 1};
            else
                lightMaskHash[mask] = id;
        }
        dagShadow.assign(5, {});
        dagShadow[1][a].count = 2;
        dagShadow[2][p1].count = pCounts.first;
        dagShadow[2][p2].count = pCounts.second;
        dagShadow[2][q].count = 6;
        dagShadow[3][s].count = 1;
    }
    int idOf(const edgeMask& mask, bool print) const {
        return print ? lightMaskHashPrint.at(mask).first : lightMaskHash.at(mask);
    }
};

// The pathway sort orders the classes of one level by their total count
// alone: P's 5 + 5 outweigh Q's 6, so P gets the smaller id (the plain sort
// puts a class of one mask first and gives Q the smaller one). Every smaller
// subgraph still comes first, also when P's total passes the 2^30 the key
// counts down from (where the key alone would turn negative and put P before
// every class).
TEST(SortDagPrint, OrdersALevelByTotalCountAndKeepsTheLevels) {
    const struct {
        const char* name;
        std::pair<int32_t, int32_t> pCounts;
    } cases[] = {{"5 + 5", {5, 5}}, {"past 2^30", {INT32_MAX, INT32_MAX}}};
    for (const auto& c : cases) {
        handShadow shadow(c.pCounts, true);
        sortDagPrint();
        EXPECT_EQ(shadow.idOf(shadow.a, true), 1) << c.name;
        EXPECT_EQ(shadow.idOf(shadow.p1, true), 2) << c.name;
        EXPECT_EQ(shadow.idOf(shadow.p2, true), 2) << c.name;
        EXPECT_EQ(shadow.idOf(shadow.q, true), 3) << c.name;
        EXPECT_EQ(shadow.idOf(shadow.s, true), 4) << c.name;
        EXPECT_EQ(lightKeyPrint.at(keyNamed("P")).first, 2) << c.name;
        EXPECT_EQ(lightKeyPrint.at(keyNamed("Q")).first, 3) << c.name;
        EXPECT_EQ(dag[2].at(shadow.p1).first, 2) << c.name;
        EXPECT_TRUE(lightMaskHash.empty()) << c.name;
    }

    handShadow plain({5, 5}, false);
    sortDag();
    EXPECT_EQ(plain.idOf(plain.q, false), 2);
    EXPECT_EQ(plain.idOf(plain.p1, false), 3);
    dag.clear();
}

}  // namespace
