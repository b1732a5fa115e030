// The topological fragment DAG, its enumerations and the topological stack
// approximation, called directly (no option reaches them).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <map>
#include <set>
#include <stack>
#include <vector>

#include "suite/core/canonical_ids.h"
#include "suite/core/recursive_search.h"
#include "suite/core/stack_loop.h"
#include "suite/unreached/topological_dag.h"
#include "suite/unreached/topological_stack.h"
#include "tests/suite/core/test_support.h"
#include "tests/suite/unreached/reference_sample.h"

using namespace suitetest;

namespace {

// Two butanes in one graph: bonds 0-2 and 3-5.
molGraph twoButanes() {
    return graphFromEdges("C C C C C C C C", {{0, 1}, {1, 2}, {2, 3}, {4, 5}, {5, 6}, {6, 7}});
}

struct enumeration {
    std::vector<lightPairMatching> pairs;
    std::vector<lightMatching> singles;
    int limit = 0;
};

// The root of `graph` enumerated as the first expansion does.
enumeration enumerateRoot(const molGraph& graph) {
    useAsSearchGraph(graph);
    totalBonds = static_cast<int>(univEdgeList.size());
    lightAssemblyState root = rootState();
    enumeration e;
    e.limit = topologicalEnumSort(root, e.pairs, e.singles);
    return e;
}

bool inside(const edgeMask& part, const edgeMask& host) { return (part & ~host).none(); }

// What every enumeration must give: each pair one class of `size` bonds,
// both copies inside their hosts and not overlapping; singles inside their
// hosts; no forbidden mask among the candidates.
void expectSoundCandidates(const enumeration& e, const std::vector<edgeMask>& hosts, const maskSet& forbidden,
                           const std::string& name) {
    for (const lightPairMatching& p : e.pairs) {
        EXPECT_EQ(static_cast<int>(p.left.count()), p.size) << name;
        EXPECT_EQ(p.left.count(), p.right.count()) << name;
        ASSERT_TRUE(lightMaskHash.count(p.left) && lightMaskHash.count(p.right)) << name;
        EXPECT_EQ(lightMaskHash.at(p.left), lightMaskHash.at(p.right)) << name;
        ASSERT_LT(p.leftFragment, hosts.size());
        ASSERT_LT(p.rightFragment, hosts.size());
        EXPECT_TRUE(inside(p.left, hosts[p.leftFragment])) << name;
        EXPECT_TRUE(inside(p.right, hosts[p.rightFragment])) << name;
        EXPECT_TRUE(p.leftFragment != p.rightFragment || (p.left & p.right).none()) << name;
        EXPECT_FALSE(forbidden.count(p.left) || forbidden.count(p.right)) << name;
    }
    for (const lightMatching& s : e.singles) {
        ASSERT_LT(s.fragment, hosts.size());
        EXPECT_TRUE(inside(s.edges, hosts[s.fragment])) << name;
        EXPECT_FALSE(forbidden.count(s.edges)) << name;
    }
}

struct moleculeCase {
    const char* name;
    molGraph graph;
};

std::vector<moleculeCase> fixtures() {
    return {{"chain7", carbonChain(7)},
            {"ring6", carbonRing(6)},
            {"twoButanes", twoButanes()},
            {"branched", graphFromEdges("C C C C O C C C O", {{0, 1}, {1, 2}, {1, 3}, {3, 4}, {4, 5}, {5, 6},
                                                              {5, 7}, {7, 8}})},
            {"noDuplicate", graphFromEdges("C C O N", {{0, 1}, {1, 2}, {2, 3}})}};
}

// After the root enumeration the ids are the positions of the sorted table:
// contiguous, and never smaller for a class with more bonds.
TEST(TopologicalEnumSort, SoundCandidatesAndSortedIds) {
    for (const moleculeCase& c : fixtures()) {
        const enumeration e = enumerateRoot(c.graph);
        expectSoundCandidates(e, {allEdges}, maskSet(), c.name);
        std::set<int> ids;
        for (const auto& entry : lightKey) ids.insert(entry.second);
        if (!ids.empty()) {
            EXPECT_EQ(*ids.rbegin() - *ids.begin() + 1, static_cast<int>(ids.size())) << c.name;
        }
        std::map<int, size_t> bondsOfId;
        for (const auto& [mask, id] : lightMaskHash) {
            auto known = bondsOfId.emplace(id, mask.count());
            EXPECT_EQ(known.first->second, mask.count()) << c.name << ": one id, two sizes";
        }
        size_t previous = 0;
        for (const auto& [id, bonds] : bondsOfId) {
            EXPECT_GE(bonds, previous) << c.name << " id " << id;
            previous = bonds;
        }
        // Every root mask of the growth stays reachable in the sorted DAG.
        EXPECT_GE(dagTopo.size(), 2u) << c.name;
        EXPECT_TRUE(dagShadow.empty()) << c.name;
    }
}

TEST(TopologicalEnumSort, MaximalDuplicatesAndSingles) {
    // No duplicated 2-bond subgraph: nothing, limit 1.
    enumeration none = enumerateRoot(graphFromEdges("C C O N", {{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_TRUE(none.pairs.empty() && none.singles.empty());
    EXPECT_EQ(none.limit, 1);
    // Every duplicated 2-bond path lies inside one of the two 3-bond copies:
    // they are covered, and the one pair is the two butanes.
    enumeration butanes = enumerateRoot(twoButanes());
    EXPECT_EQ(butanes.limit, 3);
    ASSERT_EQ(butanes.pairs.size(), 1u);
    EXPECT_EQ(butanes.pairs[0].size, 3);
    EXPECT_TRUE(butanes.singles.empty());
    // In a chain of six bonds the middle path {2,3} is the one 2-bond copy
    // not inside a duplicated 3-bond path, while its partners are: a single.
    enumeration chain = enumerateRoot(carbonChain(7));
    EXPECT_EQ(chain.limit, 3);
    ASSERT_EQ(chain.singles.size(), 1u);
    EXPECT_EQ(chain.singles[0].edges, maskOf({2, 3}));
    for (const lightPairMatching& p : chain.pairs) EXPECT_EQ(p.size, 3);
}

// Path counts near the int range: a class reached that many times must still
// sort by size first, after the id that names no class.
TEST(SortDagTopo, HugeCountsKeepTheSizeOrder) {
    useAsSearchGraph(carbonChain(7));
    const edgeMask a = maskOf({0, 1}), b = maskOf({1, 2}), big = maskOf({0, 1, 2});
    for (edgeMask m : {big, a, b}) canonise(m);  // the 3-bond class first: ids 1 and 2
    ASSERT_LT(lightMaskHash.at(big), lightMaskHash.at(a));
    dagShadow.assign(4, {});
    dagShadow[0][maskOf({0})].children = {a};
    dagShadow[1][a].count = INT32_MAX;
    dagShadow[1][b].count = INT32_MAX;
    dagShadow[1][a].children = {big};
    dagShadow[2][big].count = INT32_MAX;
    sortDagTopo();
    EXPECT_GT(lightMaskHash.at(a), 0);  // id 0 names no class and sorts first
    EXPECT_LT(lightMaskHash.at(a), lightMaskHash.at(big));
    EXPECT_EQ(lightMaskHash.at(a), lightMaskHash.at(b));
    EXPECT_EQ(dagTopo[1].at(a).id, lightMaskHash.at(a));
}

// A later state of the chain of six bonds, over the root's DAG.
enumeration enumerateLater(lightAssemblyState& state, maskSet forbidden = maskSet()) {
    enumeration e;
    e.limit = topologicalEnumForbidden(state, e.pairs, e.singles, forbidden);
    return e;
}

TEST(TopologicalEnum, TrimsBondsOutsidePairedTwoBondCopies) {
    const struct {
        const char* name;
        std::vector<edgeMask> fragments;
        std::vector<edgeMask> trimmed;
    } cases[] = {
        {"single bonds", {maskOf({0}), maskOf({2}), maskOf({4})}, {edgeMask(), edgeMask(), edgeMask()}},
        {"a lone bond", {maskOf({0, 1, 2, 3}), maskOf({5})}, {maskOf({0, 1, 2, 3}), edgeMask()}},
        {"an unpartnered path", {maskOf({0, 1}), maskOf({3})}, {edgeMask(), edgeMask()}},
        {"two paths", {maskOf({0, 1}), maskOf({3, 4})}, {maskOf({0, 1}), maskOf({3, 4})}},
    };
    for (const auto& c : cases) {
        enumerateRoot(carbonChain(7));
        lightAssemblyState state;
        state.fragments = c.fragments;
        const enumeration e = enumerateLater(state);
        expectSoundCandidates(e, state.fragments, maskSet(), c.name);
        EXPECT_EQ(state.fragments, c.trimmed) << c.name;
    }
}

// With {4,5} forbidden the 2-bond copies still paired cover bonds 0-4 only,
// but the maximal pair {0,1,2} / {3,4,5} needs bond 5: the trim must keep
// it, or the copy would lie outside its host and its bonds be saved twice.
TEST(TopologicalEnumForbidden, TrimKeepsTheBondsOfEveryCandidate) {
    enumerateRoot(carbonChain(7));
    lightAssemblyState state;
    state.fragments = {allEdges};
    const maskSet forbidden = {maskOf({4, 5})};
    const enumeration e = enumerateLater(state, forbidden);
    expectSoundCandidates(e, state.fragments, forbidden, "forbidden {4,5}");
    const bool bigPair = std::any_of(e.pairs.begin(), e.pairs.end(), [](const lightPairMatching& p) {
        return p.size == 3 && ((p.left | p.right) == maskOf({0, 1, 2, 3, 4, 5}));
    });
    EXPECT_TRUE(bigPair);
    EXPECT_TRUE(state.fragments[0].test(5));
}

// Too few DAG levels (no root enumeration): nothing to follow, no candidates.
TEST(TopologicalEnum, WithoutTheRootDagGivesNothing) {
    useAsSearchGraph(carbonChain(7));
    lightAssemblyState state = rootState();
    const enumeration e = enumerateLater(state);
    EXPECT_TRUE(e.pairs.empty() && e.singles.empty());
    EXPECT_EQ(e.limit, 1);
}

TEST(LightFragmentSingle, KeepsEveryBond) {
    const enumeration chain = enumerateRoot(carbonChain(7));
    ASSERT_EQ(chain.singles.size(), 1u);
    lightAssemblyState root = rootState(), child;
    lightMatching single = chain.singles[0];
    lightFragmentSingle(root, single, child, false);
    ASSERT_FALSE(child.fragments.empty());
    EXPECT_EQ(child.fragments[0], single.edges);
    edgeMask all;
    size_t bonds = 0;
    for (const edgeMask& f : child.fragments) {
        all |= f;
        bonds += f.count();
    }
    EXPECT_EQ(all, allEdges);
    EXPECT_EQ(bonds, allEdges.count());  // no bond twice
    EXPECT_EQ(child.fragments.size(), 3u);  // {2,3}, {0,1}, {4,5}
}

// The push rule on a prepared memo, for a child reaching its state with 5.
TEST(OfferChildToStack, PushRule) {
    const struct {
        const char* name;
        bool known;
        int stored;
        bool pushed;
        int after;
    } cases[] = {
        {"absent", false, 0, true, 5},
        {"popped, improved", true, -3, true, 5},
        {"waiting, improved", true, 3, false, 5},
        {"waiting, equal", true, 5, false, 5},
        {"popped, equal", true, -5, false, -5},
        {"popped, better before", true, -7, false, -7},
    };
    for (const auto& c : cases) {
        useAsSearchGraph(carbonChain(7));
        totalBonds = 6;
        lightAssemblyState child;
        child.fragments = {maskOf({0, 1})};
        child.savings = 5;
        const std::vector<int> key = child.hashf2();
        if (c.known) lightAssemblyMap[key] = c.stored;
        assemblyIx = 10;
        std::stack<lightAssemblyState> stack;
        offerChildToStack(child, stack, NO_INDEX_YET);
        EXPECT_EQ(stack.size(), c.pushed ? 1u : 0u) << c.name;
        EXPECT_EQ(lightAssemblyMap.at(key), c.after) << c.name;
        if (c.pushed) {
            EXPECT_EQ(stack.top().ix, 11) << c.name;
        }
        EXPECT_EQ(assemblyIx, c.pushed ? 11 : 10) << c.name;
    }
}

// Five copies of a state without duplicates: the first is expanded, the
// rest pruned; the discharge line follows every DISCHARGE_FREQUENCY pops.
TEST(TopoLoop, DischargesOnItsPeriod) {
    const struct {
        int frequency;
        size_t lines;
    } cases[] = {{1, 5}, {2, 2}, {6, 0}, {0, 0}};
    for (const auto& c : cases) {
        settingsGuard settings;
        useAsSearchGraph(graphFromEdges("C C O N", {{0, 1}, {1, 2}, {2, 3}}));
        totalBonds = 3;
        DISCHARGE_FREQUENCY = c.frequency;
        std::stack<lightAssemblyState> stack;
        for (int i = 0; i < 5; ++i) stack.push(rootState());
        testing::internal::CaptureStdout();
        const int best = topoLoop(false, stack);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(best, 2) << c.frequency;
        EXPECT_TRUE(stack.empty()) << c.frequency;
        EXPECT_EQ(countOf(console, "Discharging hash table...\n"), c.lines) << c.frequency;
        EXPECT_EQ(console.find("Min AI found so far: "), std::string::npos);
    }
}

int topologicalIndex(molGraph molecule) {
    const int index = unreachedtest::indexWrittenBy(
        [](molGraph& graph, std::ofstream& out) { topologicalApproximation(graph, out); }, molecule);
    EXPECT_EQ(minAIfound, index) << "every expansion keeps minAIfound current";
    return index;
}

TEST(TopologicalApproximation, HandWorkedMolecules) {
    EXPECT_EQ(topologicalIndex(carbonChain(5)), 2);  // four bonds
    EXPECT_EQ(topologicalIndex(graphFromEdges("C C O N", {{0, 1}, {1, 2}, {2, 3}})), 2);  // bonds - 1
    EXPECT_EQ(topologicalIndex(twoButanes()), 3);  // C-C, C-C-C, C-C-C-C, then the second butane
    EXPECT_EQ(topologicalIndex(carbonChain(7)), 3);  // six bonds, worked in ChainOfSix below
}

// The chain of six bonds worked by hand, expansion by expansion as the loop
// meets them. The root (index 5) has the pair of the two end 3-bond paths
// and the single {2, 3}; the single's child [{2,3}, {0,1}, {4,5}] (savings 0,
// bound 2) lies on top. Its three pairs of 2-bond paths give children of one
// key, so one is pushed (two 2-bond fragments, savings 1, index 4); that one
// gives one 2-bond path (savings 2, index 3), which has no pair. The pair's
// child, one 3-bond end path (savings 2, bound 0), cannot go below 3 then:
// the index is exactly 3, the chain's exact index, in any order of pairs.
TEST(TopologicalApproximation, ChainOfSix) {
    useAsSearchGraph(carbonChain(7));
    totalBonds = 6;
    lightAssemblyState root = rootState();
    lightAssemblyMap[root.hashf2()] = 0;
    std::stack<lightAssemblyState> stack;
    int best = 5;
    ASSERT_TRUE(topologicalAssembly(root, stack, false, true, best));
    ASSERT_EQ(stack.size(), 2u);
    lightAssemblyState single = stack.top();
    stack.pop();
    EXPECT_EQ(single.fragments, (std::vector<edgeMask>{maskOf({2, 3}), maskOf({0, 1}), maskOf({4, 5})}));
    EXPECT_EQ(single.savings, 0);
    // The kept copy is either end path.
    ASSERT_EQ(stack.top().fragments.size(), 1u);
    EXPECT_TRUE(stack.top().fragments[0] == maskOf({0, 1, 2}) || stack.top().fragments[0] == maskOf({3, 4, 5}));
    EXPECT_EQ(stack.top().savings, 2);

    ASSERT_TRUE(topologicalAssembly(single, stack, false, false, best));
    ASSERT_EQ(stack.size(), 2u);
    lightAssemblyState twoPaths = stack.top();
    stack.pop();
    EXPECT_EQ(twoPaths.savings, 1);
    ASSERT_EQ(twoPaths.fragments.size(), 2u);
    for (const edgeMask& f : twoPaths.fragments) EXPECT_EQ(f.count(), 2u);

    best = 4;
    ASSERT_TRUE(topologicalAssembly(twoPaths, stack, false, false, best));
    ASSERT_EQ(stack.size(), 2u);
    lightAssemblyState onePath = stack.top();
    stack.pop();
    EXPECT_EQ(onePath.savings, 2);
    ASSERT_EQ(onePath.fragments.size(), 1u);
    EXPECT_EQ(onePath.fragments[0].count(), 2u);

    best = 3;
    EXPECT_FALSE(topologicalAssembly(onePath, stack, false, false, best));
    EXPECT_EQ(stack.size(), 1u);
}

// A sample of the reference molecules lies between the exact index and bonds - 1.
TEST(TopologicalApproximation, ReferenceMoleculesInRange) {
    unreachedtest::expectReferenceSampleInRange(topologicalIndex);
}

}  // namespace
