// The integer DAG experiment, called directly; "pdiTestOut" is written in a
// scratch folder made the working directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stack>
#include <string>
#include <vector>

#include "suite/core/canonical_ids.h"
#include "suite/core/recursive_search.h"
#include "suite/core/stack_loop.h"
#include "suite/unreached/integer_dag.h"
#include "suite/unreached/pathway_stack_search.h"
#include "tests/suite/core/test_support.h"
#include "tests/suite/unreached/reference_sample.h"

using namespace suitetest;

namespace {

std::vector<std::string> sortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Runs initialEnumInt on the root of the search graph inside `dir`: its
// pairs and the file it wrote.
std::vector<lightPairMatching> rootPairsInt(const scratchFolder& dir, std::string& written) {
    workingDirectory here(dir.path);
    lightAssemblyState root = rootState();
    std::vector<lightPairMatching> pairs;
    initialEnumInt(root, pairs);
    written = readFile(dir.file("pdiTestOut"));
    return pairs;
}

bool samePairs(const std::vector<lightPairMatching>& a, const std::vector<lightPairMatching>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].left != b[i].left || a[i].right != b[i].right || a[i].size != b[i].size) return false;
    return true;
}

// Every line names nodes below the node count (subgraphs and class nodes),
// and a weight-1 line always goes one level up.
void expectNodesInRange(const std::string& written, const std::string& name) {
    long long nodes = 0, classes = 0;
    std::vector<long long> offset(1, 0);
    for (const std::vector<intDagAux>& level : intDag) {
        nodes += static_cast<long long>(level.size());
        offset.push_back(nodes);
        for (const intDagAux& e : level) classes = std::max<long long>(classes, e.classNumber + 1);
    }
    std::istringstream in(written);
    long long from = 0, to = 0, weight = 0;
    while (in >> from >> to >> weight) {
        EXPECT_LT(from, nodes + classes) << name;
        EXPECT_LT(to, nodes + classes) << name;
        if (weight != 1) continue;
        const auto levelOf = [&](long long node) {
            return std::upper_bound(offset.begin(), offset.end(), node) - offset.begin() - 1;
        };
        EXPECT_EQ(levelOf(to), levelOf(from) + 1) << name;
    }
}

TEST(InitialEnumInt, GivesTheFirstEnumerationsPairs) {
    for (const unreachedtest::handWorkedCase& c : unreachedtest::handWorkedMolecules()) {
        scratchFolder dir;
        lightAssemblyState root = unreachedtest::preparedRoot(c.graph, false);
        std::vector<lightPairMatching> plain;
        initialEnum(root, plain);
        dag.clear();
        std::string written;
        EXPECT_TRUE(samePairs(rootPairsInt(dir, written), plain)) << c.name;
        EXPECT_TRUE(dagShadow.empty()) << c.name;
        expectNodesInRange(written, c.name);
    }
}

// C-C-O-N-S: four distinct bonds, three distinct two-bond subgraphs. The
// lines follow from the masks alone: every seed links to each two-bond
// subgraph holding its bond, and each element has its two class lines; all
// seeds share one class (no id), the two-bond subgraphs one class each.
TEST(InitialEnumInt, AMoleculeWithoutDuplicatesWritesTheWholeDag) {
    useAsSearchGraph(graphFromEdges("C C O N S", {{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    totalBonds = 4;
    scratchFolder dir;
    std::string written;
    EXPECT_TRUE(rootPairsInt(dir, written).empty());
    ASSERT_EQ(intDag.size(), 3u);
    ASSERT_EQ(intDag[0].size(), 4u);
    ASSERT_EQ(intDag[1].size(), 3u);
    EXPECT_TRUE(intDag[2].empty());

    const int nodes = 7;
    std::vector<std::string> expected;
    for (size_t j = 0; j < 4; ++j) {
        for (size_t p = 0; p < 3; ++p)
            if ((intDag[0][j].mask & ~intDag[1][p].mask).none())
                expected.push_back(std::to_string(j) + " " + std::to_string(4 + p) + " 1");
        expected.push_back(std::to_string(j) + " " + std::to_string(nodes) + " 10");
        expected.push_back(std::to_string(nodes) + " " + std::to_string(j) + " 100");
    }
    for (size_t p = 0; p < 3; ++p) {
        const std::string u = std::to_string(4 + p), w = std::to_string(nodes + 1 + p);
        expected.push_back(u + " " + w + " 10");
        expected.push_back(w + " " + u + " 100");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(countOf(written, " 1\n"), 6u);
    EXPECT_EQ(sortedLines(written), expected);
    for (const intDagAux& seed : intDag[0]) EXPECT_EQ(seed.id, -1);
    expectNodesInRange(written, "C-C-O-N-S");
}

// Fragment 0 with the id of the two-bond class: the three-bond level meets a
// larger id and is the last. Its subgraphs are not copied, so the links to
// them are left out of every table, and the pairs are still initialEnum's.
TEST(InitialEnumInt, ChildrenInTheStopLevelAreLeftOut) {
    const edgeMask twoBonds = maskOf({0, 1});
    auto prime = [&] {
        useAsSearchGraph(carbonChain(9));
        totalBonds = 8;
        edgeMask m = twoBonds;
        canonise(m);
        lightMaskHash[allEdges] = lightMaskHash.at(twoBonds);
    };
    prime();
    lightAssemblyState root = rootState();
    std::vector<lightPairMatching> plain;
    initialEnum(root, plain);
    ASSERT_FALSE(plain.empty());
    // Every three-bond occurrence has the larger id and is dropped.
    EXPECT_EQ(plain.back().size, 2);

    prime();
    scratchFolder dir;
    std::string written;
    EXPECT_TRUE(samePairs(rootPairsInt(dir, written), plain));
    ASSERT_EQ(intDag.size(), 3u);
    EXPECT_TRUE(intDag[2].empty());
    for (const intDagAux& e : intDag[1]) EXPECT_TRUE(e.children.empty());
    ASSERT_EQ(dag.size(), 3u);
    for (const auto& entry : dag[1]) EXPECT_TRUE(entry.second.second.empty());
    EXPECT_TRUE(tempDag.empty());
    expectNodesInRange(written, "stop level");
}

TEST(InitialEnumInt, TwoRunsInOneProcessAgree) {
    std::string first, second;
    std::vector<lightPairMatching> firstPairs, secondPairs;
    for (std::string* written : {&first, &second}) {
        unreachedtest::preparedRoot(carbonChain(9), false);
        scratchFolder dir;
        (written == &first ? firstPairs : secondPairs) = rootPairsInt(dir, *written);
    }
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(sortedLines(first), sortedLines(second));
    EXPECT_TRUE(samePairs(firstPairs, secondPairs));
}

// The stack loop of graph algorithm 2 with pdiAssembly as its expansion:
// the DAG rebuilt from the integer copy carries every later enumeration.
struct pdiPolicy : hashf2MemoHooks {
    bool admits(lightAssemblyState& s, int best, bool) { return mayImprove(s, s.maxDupBonds(), best); }
    void improve(lightAssemblyState& s, int& best, bool) { recordImprovement(s, best); }
    void expand(lightAssemblyState& s, std::stack<lightAssemblyState>& stack, bool first, int& best) {
        pdiAssembly(s, stack, false, first, best);
    }
};

int pdiIndex(molGraph molecule) {
    scratchFolder dir;
    workingDirectory here(dir.path);
    resetSearchState();
    lightAssemblyState root = unreachedtest::preparedRoot(molecule, false);
    lightAssemblyMap[root.hashf2()] = 0;
    std::stack<lightAssemblyState> stack;
    stack.push(root);
    pdiPolicy policy;
    unsigned long long pops = 0;
    testing::internal::CaptureStdout();
    const int best = stackLoop(stack, policy, NO_INDEX_YET, pops);
    testing::internal::GetCapturedStdout();
    return best;
}

TEST(PdiAssembly, AsTheStackSearchsExpansionItIsExact) {
    for (const unreachedtest::handWorkedCase& c : unreachedtest::handWorkedMolecules())
        EXPECT_EQ(pdiIndex(c.graph), c.index) << c.name;
    const bool found = unreachedtest::forEachReferenceSample(
        24, [](const std::string& file, molGraph& molecule, int published) {
            EXPECT_EQ(pdiIndex(molecule), published) << file;
        });
    if (!found) GTEST_SKIP() << "reference molecules not found under " << VELTRIX_MOLECULES_DIR;
}

TEST(PdiAssembly, NoPairNoPush) {
    useAsSearchGraph(graphFromEdges("C C O N S", {{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    totalBonds = 4;
    scratchFolder dir;
    workingDirectory here(dir.path);
    lightAssemblyState root = rootState();
    std::stack<lightAssemblyState> stack;
    int best = NO_INDEX_YET;
    EXPECT_FALSE(pdiAssembly(root, stack, false, true, best));
    EXPECT_TRUE(stack.empty());
}

// The DAG of the first parents, turned into integers: each element's
// children are the next level's subgraphs one bond larger that hold it.
TEST(PurgeDagInt, IndexesThePrunedDag) {
    lightAssemblyState root = unreachedtest::preparedRoot(carbonChain(7), false);
    std::vector<lightPairMatching> pairs;
    initialEnum(root, pairs);
    purgeDagInt();
    ASSERT_EQ(intDag.size(), dag.size());
    size_t links = 0;
    for (size_t k = 0; k < intDag.size(); ++k) {
        ASSERT_EQ(intDag[k].size(), dag[k].size());
        for (const intDagAux& e : intDag[k]) {
            EXPECT_EQ(e.mask.count(), k + 1);
            if (k > 0) {
                EXPECT_EQ(e.id, lightMaskHash.at(e.mask));
            }
            for (int32_t child : e.children) {
                ASSERT_LT(static_cast<size_t>(child), intDag[k + 1].size());
                EXPECT_TRUE((e.mask & ~intDag[k + 1][child].mask).none());
                ++links;
            }
        }
    }
    EXPECT_GT(links, 0u);
}

TEST(PrintDagInt, FewerThanTwoLevelsWriteNothing) {
    scratchFolder dir;
    for (size_t levels : {0u, 1u}) {
        intDag.assign(levels, std::vector<intDagAux>(2));
        {
            std::ofstream out(dir.file("dag"));
            printDagInt(out);
        }
        EXPECT_EQ(readFile(dir.file("dag")), "") << levels;
    }
    intDag.clear();
}

}  // namespace
