// Growth of occurrences: one-bond extensions inside the host fragment, each
// edge set once per shared seen set, and the DAG links the recording form
// leaves behind.
#include <gtest/gtest.h>

#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// A 4-ring with a tail, all carbon:
//   bonds added 0-1, 1-2, 2-3, 3-0, 3-4
//   edge list: (0,1)=0 (0,3)=1 (1,2)=2 (2,3)=3 (3,4)=4
molGraph ringWithTail() { return graphFromEdges("C C C C C", {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {3, 4}}); }

// Builds a one-edge occurrence: the edge bit plus both of its end atoms, read from the global
// univEdgeList, so each test installs its graph with useAsSearchGraph before seeding. For example,
// seed(1, …) on ringWithTail sets edge 1 and atoms 0 and 3.
lightMatching seed(int edge, const edgeMask& host, unsigned long fragment = 0) {
    lightMatching m;
    m.edges.set(edge);
    m.atoms.set(univEdgeList[edge].first);
    m.atoms.set(univEdgeList[edge].second);
    m.allowed = host;
    m.fragment = fragment;
    return m;
}

// Keeps only the edge masks, in the order generate appended them, so comparing against an expected
// list checks both which sets were grown and their order.
std::vector<edgeMask> edgesOf(const std::vector<lightMatching>& ms) {
    std::vector<edgeMask> out;
    for (const lightMatching& m : ms) out.push_back(m.edges);
    return out;
}

// host lists edge indices that maskOf turns into the allowed mask; expected holds the grown edge
// sets in the exact order generate must emit them.
struct growthCase {
    const char* name;
    int seedEdge;
    std::initializer_list<int> host;
    std::vector<edgeMask> expected;
};

TEST(SuiteOccurrenceGrowth, ExtensionsInAscendingEdgeOrderInsideTheHost) {
    useAsSearchGraph(ringWithTail());
    const growthCase cases[] = {
        // Edge 1 (0-3) touches edges 0 (0-1), 3 (2-3) and 4 (3-4).
        {"whole_graph", 1, {0, 1, 2, 3, 4}, {maskOf({0, 1}), maskOf({1, 3}), maskOf({1, 4})}},
        {"host_without_tail", 1, {0, 1, 2, 3}, {maskOf({0, 1}), maskOf({1, 3})}},
        // Edge 2 (1-2) only: nothing else in the host.
        {"lone_edge", 2, {2}, {}},
        // Edge 4 (3-4): edges 1 and 3 touch atom 3; edge 0 and 2 do not.
        {"tail", 4, {0, 1, 2, 3, 4}, {maskOf({1, 4}), maskOf({3, 4})}},
    };
    // Each case gets a fresh seen set, so every set grown in it is new and is entered into seen
    // once.
    for (const growthCase& c : cases) {
        maskSet seen;
        std::vector<lightMatching> out;
        // Fragment 3 and the cyclic flag are arbitrary marks, set only so the loop below can check
        // that every child carries them over unchanged.
        lightMatching s = seed(c.seedEdge, maskOf(c.host), 3);
        s.cyclic = true;
        s.generate(out, 0, seen);
        EXPECT_EQ(edgesOf(out), c.expected) << c.name;
        // One seen entry per produced set: seen grows in step with the output.
        EXPECT_EQ(seen.size(), c.expected.size()) << c.name;
        for (const lightMatching& m : out) {
            EXPECT_EQ(m.fragment, 3u) << c.name;
            EXPECT_EQ(m.allowed, maskOf(c.host)) << c.name;
            EXPECT_TRUE(m.cyclic) << c.name;  // growth copies the flag
        }
    }
}

// The same seen set is shared across seeds and later growth, so a set reached from a second parent
// is not produced again.
TEST(SuiteOccurrenceGrowth, AnEdgeSetIsProducedOnceAndAtomsFollow) {
    useAsSearchGraph(ringWithTail());
    maskSet seen;
    std::vector<lightMatching> out;
    seed(0, allEdges).generate(out, 0, seen);  // {0,1}, {0,2}
    seed(1, allEdges).generate(out, 0, seen);  // {0,1} already seen: {1,3}, {1,4}
    EXPECT_EQ(edgesOf(out), (std::vector<edgeMask>{maskOf({0, 1}), maskOf({0, 2}), maskOf({1, 3}), maskOf({1, 4})}));
    // The atoms are the union of both edges' ends: edge 0 (0-1) and edge 1 (0-3) give atoms 0, 1
    // and 3.
    EXPECT_EQ(out[0].atoms, maskOf({0, 1, 3}));
    // Closing the ring: the edge touches the occurrence at both ends.
    lightMatching path3 = out[1];  // edges 0 (0-1) and 2 (1-2): atoms 0,1,2
    // path3 can grow by edge 1 at atom 0 or by edge 3 at atom 2. Ascending edge order puts {0,2,3}
    // last, which is why back() is read.
    path3.generate(out, 0, seen);
    EXPECT_EQ(out.back().edges, maskOf({0, 2, 3}));
    std::vector<lightMatching> ring;
    lightMatching open = out.back();  // 0-1-2-3, atoms 0..3
    // ring is a fresh vector, so it holds only open's children. Edge 1 joins atoms 0 and 3, which
    // are both already in the occurrence; edge 4 hangs off atom 3.
    open.generate(ring, 0, seen);
    EXPECT_EQ(edgesOf(ring), (std::vector<edgeMask>{maskOf({0, 1, 2, 3}), maskOf({0, 2, 3, 4})}));
}

TEST(SuiteOccurrenceGrowth, RecordingFormHangsEachNewSetUnderItsFirstParent) {
    useAsSearchGraph(ringWithTail());
    dag.assign(2, dagLevel());
    maskSet seen;
    std::vector<lightMatching> out;
    lightMatching a = seed(0, allEdges), b = seed(1, allEdges);
    dag[0][a.edges] = dagEntry(-1, {});
    dag[0][b.edges] = dagEntry(-1, {});
    a.generateTopo(out, 0, seen);
    b.generateTopo(out, 0, seen);
    // {0,1} appears only under a: when b reaches it, it is already in seen, so b gets no link to
    // it.
    EXPECT_EQ(dag[0][a.edges].second, (std::vector<edgeMask>{maskOf({0, 1}), maskOf({0, 2})}));
    EXPECT_EQ(dag[0][b.edges].second, (std::vector<edgeMask>{maskOf({1, 3}), maskOf({1, 4})}));
    // Four distinct two-edge sets were grown, each entered once into level 1 with an empty child
    // list.
    ASSERT_EQ(dag[1].size(), 4u);
    for (const auto& node : dag[1]) {
        EXPECT_EQ(node.second.first, 0);
        EXPECT_TRUE(node.second.second.empty());
    }
    // A level for the grown sets is added when missing.
    std::vector<lightMatching> next;
    // dag has only two levels, and growing a two-edge set needs a third. Every child of {0,1} is
    // new under the shared seen set, so its child list and the new level both have next.size()
    // entries.
    out[0].generateTopo(next, 0, seen);
    ASSERT_EQ(dag.size(), 3u);
    EXPECT_EQ(dag[1][maskOf({0, 1})].second.size(), next.size());
    EXPECT_EQ(dag[2].size(), next.size());
}

TEST(SuiteOccurrenceGrowth, DagChildrenInsideTheFragmentAndNotYetSeen) {
    useAsSearchGraph(ringWithTail());
    dag.assign(3, dagLevel());
    const edgeMask parent = maskOf({0, 1});
    dag[1][parent] = dagEntry(4, {maskOf({0, 1, 2}), maskOf({0, 1, 3}), maskOf({0, 1, 4})});
    dag[2][maskOf({0, 1, 2})] = dagEntry(7, {});
    dag[2][maskOf({0, 1, 3})] = dagEntry(8, {});
    dag[2][maskOf({0, 1, 4})] = dagEntry(9, {});
    // The fields are set positionally; the checks below read them back as edges, id 4 and fragment
    // 2. Children come from dag[1][parent] and take their ids from their own dag[2] entries (7, 8,
    // 9).
    topoMatching t{parent, 4, 2};

    maskSet seen;
    std::vector<topoMatching> out;
    edgeMask small = maskOf({0, 1, 2, 3});
    // small lacks edge 4, so child {0,1,4} is skipped and is not entered into seen; that is what
    // lets the later call produce it.
    t.generate(out, seen, small);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].edges, maskOf({0, 1, 2}));
    EXPECT_EQ(out[0].id, 7);
    EXPECT_EQ(out[0].fragment, 2);
    EXPECT_EQ(out[1].id, 8);

    // The excluded child comes with a larger fragment; the others are seen.
    edgeMask whole = allEdges;
    // out is not cleared, so the one new child is appended at index 2; {0,1,2} and {0,1,3} are
    // already in seen.
    t.generate(out, seen, whole);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].edges, maskOf({0, 1, 4}));
    EXPECT_EQ(out[2].id, 9);
    // A repeat call with every child already seen appends nothing.
    t.generate(out, seen, whole);
    EXPECT_EQ(out.size(), 3u);
}

// The parent mask has no entry in dag[1]. The lookup must not insert a default node, so the level
// stays empty as well as producing no children.
TEST(SuiteOccurrenceGrowth, DagLookupOfAnUnknownMaskLeavesNoNode) {
    useAsSearchGraph(ringWithTail());
    dag.assign(2, dagLevel());
    topoMatching t{maskOf({0, 1}), 1, 0};
    maskSet seen;
    std::vector<topoMatching> out;
    edgeMask whole = allEdges;
    t.generate(out, seen, whole);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(dag[1].empty());
}

}  // namespace
