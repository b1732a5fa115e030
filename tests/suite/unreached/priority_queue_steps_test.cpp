// The priority-queue steps and lightEnum on prepared memos and small chains.
#include <gtest/gtest.h>

#include <stack>
#include <vector>

#include "suite/core/recursive_search.h"
#include "suite/core/search_state.h"
#include "suite/unreached/priority_queue_steps.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// The one child of a four-bond chain's root ({0,1} kept, {2,3} removed),
// from a parent with `savings`: the child reaches savings + 1.
lightAssemblyState chainRoot(int savings) {
    // Savings are set on an otherwise plain root state. Each test picks the parent's savings so
    // that the single child lands on the value the case needs.
    lightAssemblyState root = rootState();
    root.savings = savings;
    return root;
}

// Runs the plain step once on the chain to learn the child's hashf2 key. The tests can then
// preload the memo under that key before the real run.
std::vector<int> plainChildKey() {
    useAsSearchGraph(carbonChain(5));
    totalBonds = 4;
    std::stack<lightAssemblyState> stack;
    lightAssemblyState root = chainRoot(0);
    EXPECT_TRUE(pqLightAssembly(root, stack, false, false));
    EXPECT_EQ(stack.size(), 1u);
    return stack.top().hashf2();
}

// One memo situation: whether the child's key is known, and its stored value (negative for a
// popped state, positive for a waiting one). It also holds what the plain step and the recording
// step should then push, and what the plain step leaves in the memo.
struct memoCase {
    const char* name;
    bool known;
    int stored;
    int savings;  // of the child
    bool plainPushed;
    int plainAfter;
    bool recordPushed;
};

// "waiting, improved" shows the two steps differ. The plain step only raises the memo from 5 to 7
// without pushing, while the recording step pushes.
const memoCase memoCases[] = {
    {"new", false, 0, 7, true, 7, true},
    {"waiting, improved", true, 5, 7, false, 7, true},
    {"popped, improved", true, -5, 7, true, 7, true},
    {"waiting, equal", true, 5, 5, false, 5, false},
    {"popped, equal", true, -5, 5, false, -5, false},
};

TEST(PqLightAssembly, StackPushRule) {
    for (const memoCase& c : memoCases) {
        const std::vector<int> key = plainChildKey();
        // The probe run in plainChildKey filled the memo, so it is cleared to leave only the
        // case's own entry.
        lightAssemblyMap.clear();
        if (c.known) lightAssemblyMap[key] = c.stored;
        // Set to 10 so a pushed child must carry ix 11, the next number, and an unpushed case
        // leaves no trace.
        assemblyIx = 10;
        std::stack<lightAssemblyState> stack;
        // The parent gets savings one lower, so the child reaches exactly c.savings. For example,
        // 6 gives a child at 7.
        lightAssemblyState root = chainRoot(c.savings - 1);
        pqLightAssembly(root, stack, false, false);
        EXPECT_EQ(stack.size(), c.plainPushed ? 1u : 0u) << c.name;
        // Improved cases hold the child's savings. "popped, equal" keeps -5, so a popped state is
        // not revived by equal savings.
        EXPECT_EQ(lightAssemblyMap.at(key), c.plainAfter) << c.name;
        if (c.plainPushed) {
            EXPECT_EQ(stack.top().savings, c.savings) << c.name;
            EXPECT_EQ(stack.top().ix, 11) << c.name;
        }
    }
}

// The recording twin pushes an improved record again even while its state
// waits, and moves the record's parent to the new step.
TEST(PqLightAssemblyPrint, RecordPushRule) {
    for (const memoCase& c : memoCases) {
        useAsSearchGraph(carbonChain(5));
        totalBonds = 4;
        assemblyPath* rootRecord = new assemblyPath;
        lightAssemblyState root = chainRoot(c.savings - 1);
        // The root's record is keyed by hashfPrint and entered in pathAssemblyMap, so a pushed
        // child's record can name it as parent.
        rootRecord->key = root.hashfPrint();
        root.path = rootRecord;
        pathAssemblyMap.insert(apWrapper{rootRecord});
        // The child's key, from a first run on a copy.
        std::stack<lightAssemblyState> probe;
        // The probe runs on a copy, so the real run below starts from the same untouched root.
        lightAssemblyState copy = root;
        ASSERT_TRUE(pqLightAssemblyPrint(copy, probe, false, false));
        ASSERT_EQ(probe.size(), 1u);
        assemblyPath* record = probe.top().path;
        // A separate record under key {-1}. The known cases make it the record's parent, so the
        // checks show whether the step re-parents.
        assemblyPath* oldParent = new assemblyPath;
        oldParent->key = {-1};
        pathAssemblyMap.insert(apWrapper{oldParent});
        if (c.known) {
            record->savings = c.stored;
            record->parent = oldParent;
        } else {
            // For an unknown key, the probe's record is removed and freed so the real run must
            // build a fresh one.
            pathAssemblyMap.erase(apWrapper{record});
            delete record;
            record = nullptr;
        }
        std::stack<lightAssemblyState> stack;
        pqLightAssemblyPrint(root, stack, false, false);
        EXPECT_EQ(stack.size(), c.recordPushed ? 1u : 0u) << c.name;
        if (c.recordPushed) {
            assemblyPath* now = stack.top().path;
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->savings, c.savings) << c.name;
            EXPECT_EQ(now->parent, rootRecord) << c.name;
            if (record) {
                EXPECT_EQ(now, record) << c.name;
            }
        } else {
            // An unpushed case must leave both the stored savings and the old parent as they were.
            EXPECT_EQ(record->savings, c.stored) << c.name;
            EXPECT_EQ(record->parent, oldParent) << c.name;
        }
        // Each case starts from an empty record table.
        clearPathMap();
    }
}

// The smallest index a child could reach is totalBonds - 1 - savings -
// bound; it goes on only when that is at most minAIrequired.
TEST(PqLightAssemblyThreshold, ReachableIndexAgainstTheRequiredOne) {
    const struct {
        int required;
        int reachable;
        bool pushed;
    } cases[] = {{-1, 0, false}, {-1, -1, true}, {2, 2, true}, {2, 3, false}};
    for (const auto& c : cases) {
        for (bool usePP : {true, false}) {
            settingsGuard settings;
            useAsSearchGraph(carbonChain(5));
            totalBonds = 4;
            std::stack<lightAssemblyState> probe;
            lightAssemblyState copy = chainRoot(0);
            ASSERT_TRUE(pqLightAssembly(copy, probe, false, false));
            lightAssemblyState child = probe.top();
            // The bound comes from the probe's child, whose savings are 1 (root savings 0 plus
            // one).
            const int bound = child.maxDupBonds();
            // totalBonds - 1 - 1 - bound = reachable
            totalBonds = c.reachable + 2 + bound;
            lightAssemblyMap.clear();
            // The case's minAIrequired is undone when the iteration ends.
            restoreOnExit required(minAIrequired);
            minAIrequired = c.required;
            std::stack<lightAssemblyState> stack;
            lightAssemblyState root = chainRoot(0);
            // The step reports true whether or not the child passes the threshold; only the stack
            // size differs.
            EXPECT_TRUE(pqLightAssemblyThreshold(root, stack, false, usePP));
            EXPECT_EQ(stack.size(), c.pushed ? 1u : 0u) << c.required << " " << c.reachable << " " << usePP;
        }
    }
}

TEST(PqSteps, AStateWithoutPairsPushesNothing) {
    useAsSearchGraph(carbonChain(5));
    totalBonds = 4;
    for (int step = 0; step < 4; ++step) {
        lightAssemblyState state;
        // Two single-bond fragments hold no 2-bond subgraph, so no pair can form.
        state.fragments = {maskOf({0}), maskOf({2})};
        std::stack<lightAssemblyState> stack;
        // Starts true, so a step that wrongly reports candidates would be caught by EXPECT_FALSE.
        bool any = true;
        if (step == 0) any = pqLightAssembly(state, stack, false, false);
        if (step == 1) any = pqLightAssemblyThreshold(state, stack, false, true);
        if (step == 2) any = pqLightAssemblyThreshold(state, stack, false, false);
        if (step == 3) any = pqLightAssemblyPrint(state, stack, false, false);
        EXPECT_FALSE(any) << step;
        EXPECT_TRUE(stack.empty()) << step;
    }
}

TEST(LightEnum, PairsUpToTheSizeOfFragmentZero) {
    for (int zeroBonds : {2, 3}) {
        useAsSearchGraph(carbonChain(12));  // bonds 0-10
        lightAssemblyState state;
        state.fragments = {maskOf(zeroBonds == 2 ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2}),
                           maskOf({4, 5, 6, 7, 8, 9, 10})};
        const std::vector<edgeMask> before = state.fragments;
        std::vector<lightPairMatching> pairs;
        // With globalPrint left unset, lightEnum must print nothing.
        testing::internal::CaptureStdout();
        lightEnum(state, pairs);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_FALSE(pairs.empty());
        int largest = 0;
        for (const lightPairMatching& p : pairs) largest = std::max(largest, p.size);
        EXPECT_EQ(largest, zeroBonds);
        // Enumeration must leave the fragments unchanged.
        EXPECT_EQ(state.fragments, before);
    }
}

TEST(LightEnum, TracesTwoBondIdsWhenAsked) {
    useAsSearchGraph(carbonChain(5));
    // globalPrint is restored when the test ends.
    restoreOnExit trace(globalPrint);
    globalPrint = true;
    lightAssemblyState state = rootState();
    std::vector<lightPairMatching> pairs;
    testing::internal::CaptureStdout();
    lightEnum(state, pairs);
    const std::string console = testing::internal::GetCapturedStdout();
    // The four-bond chain's root has three 2-bond paths, each traced once.
    EXPECT_EQ(countOf(console, "canon: "), 3u) << console;  // {0,1}, {1,2}, {2,3}
    EXPECT_EQ(console.rfind("canon: ", 0), 0u);
}

}  // namespace
