// The older stack string searches, called directly.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <stack>
#include <string>
#include <vector>

#include "suite/strings/recursive_string_search.h"
#include "suite/strings/string_stack_search.h"
#include "suite/strings/substring_ids.h"
#include "suite/strings/topological_string_search.h"
#include "suite/unreached/older_string_searches.h"
#include "tests/suite/strings/string_test_support.h"

using namespace stringtest;

namespace {

using fileDriver = int (*)(std::ofstream&);

// The index a driver returns for `text`, checked against its result line.
int indexOf(fileDriver driver, const std::string& text, const scratchFolder& dir) {
    useString(text);
    lightAssemblyMap.clear();
    return indexWrittenToFile(driver, dir, text);
}

int exactIndex(const std::string& text) {
    useString(text);
    std::ostringstream out;
    return bnbStringRec(out);
}

const struct {
    const char* name;
    fileDriver driver;
} olderSearches[] = {{"bnbString", bnbString}, {"bnbString2", bnbString2}};

TEST(OlderStringSearches, HandWorkedStrings) {
    stringModeGuard restore;
    scratchFolder dir;
    const struct {
        const char* text;
        int index;
    } cases[] = {{"abab", 2}, {"aaaa", 2}, {"abcabc", 3}, {"abracadabra", 7}, {"abcdefg", 6}, {"a", 0}, {"", -1}};
    for (const auto& search : olderSearches)
        for (const auto& c : cases) EXPECT_EQ(indexOf(search.driver, c.text, dir), c.index) << search.name << " " << c.text;
}

// Every string over {a, b} up to length 9 against string algorithm 0.
TEST(OlderStringSearches, AgreeWithTheExactSearch) {
    stringModeGuard restore;
    scratchFolder dir;
    for (const std::string& s : stringsUpTo("ab", 9)) {
        const int exact = exactIndex(s);
        for (const auto& search : olderSearches) ASSERT_EQ(indexOf(search.driver, s, dir), exact) << search.name << " " << s;
    }
}

// A child whose bound cannot beat best is dropped before the memo sees it.
TEST(StringAssembly, PrunesBeforeStoring) {
    stringModeGuard restore;
    useString("abcabcabc");
    lightAssemblyMap.clear();
    totalBonds = 8;
    stringAssemblyState root = stateOf({{0, 9}});
    std::stack<stringAssemblyState> stack;
    int best = 0;
    EXPECT_TRUE(stringAssembly(root, stack, false, true, best));
    EXPECT_TRUE(stack.empty());
    EXPECT_TRUE(lightAssemblyMap.empty());
    best = INT_MAX;
    EXPECT_TRUE(stringAssembly(root, stack, false, true, best));
    EXPECT_FALSE(stack.empty());
    EXPECT_EQ(lightAssemblyMap.size(), stack.size());
}

// The improvement line can be silenced; best, minAIfound and the path move
// all the same.
TEST(BnbStringLoop2, SuppressedUpdatesStillRecordTheBest) {
    stringModeGuard restore;
    restoreOnExit quiet(suppressUpdate, minAIfound);
    scratchFolder dir;
    for (bool suppressed : {false, true}) {
        suppressUpdate = suppressed;
        minAIfound = 99;
        useString("abcabcabc");
        lightAssemblyMap.clear();
        std::ofstream out(dir.file("result"));
        testing::internal::CaptureStdout();
        const int index = bnbString2(out);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(index, exactIndex("abcabcabc"));
        EXPECT_EQ(minAIfound, index);
        EXPECT_EQ(console.find("min AI found so far: ") == std::string::npos, suppressed) << console;
    }
}

// Without bound and clearing: every topological pair's child is pushed,
// and children keep the cap INT_MAX.
TEST(StringAssemblyTopo, PushesEveryPairWithoutBound) {
    stringModeGuard restore;
    useString("abcXabcY");
    lightAssemblyMap.clear();
    totalBonds = 7;
    stringAssemblyState root = stateOf({{0, 3}, {4, 3}});
    std::stack<stringAssemblyState> stack;
    EXPECT_TRUE(stringAssemblyTopo(root, stack, false, true));
    ASSERT_FALSE(stack.empty());
    for (; !stack.empty(); stack.pop()) EXPECT_EQ(stack.top().cap, INT_MAX);
    useString("abcd");
    lightAssemblyMap.clear();
    stringAssemblyState plain = stateOf({{0, 4}});
    EXPECT_FALSE(stringAssemblyTopo(plain, stack, false, true));
    EXPECT_TRUE(stack.empty());
}

// The first expansion fills the occurrence lists as the root enumeration
// does; records are kept per child, and the cap stays INT_MAX where the
// reachable twin passes the enumeration's longest candidate.
TEST(StringAssemblyPrintTopo2, FillsTheTablesAndKeepsNoCap) {
    stringModeGuard restore;
    useString("abcabcXabcY", true);
    clearPathMap();
    totalBonds = 10;
    stringAssemblyState root = stateOf({{0, 11}});
    auto* record = new assemblyPath;
    record->key = root.hashf2Print();
    pathAssemblyMap.insert(apWrapper{record});
    root.path = record;
    std::stack<stringAssemblyState> stack;
    int best = INT_MAX;
    EXPECT_TRUE(stringAssemblyPrintTopo2(root, stack, false, true, best));
    EXPECT_FALSE(rollingHashTable.empty());
    ASSERT_FALSE(stack.empty());
    for (; !stack.empty(); stack.pop()) {
        EXPECT_EQ(stack.top().cap, INT_MAX);
        ASSERT_NE(stack.top().path, nullptr);
        EXPECT_EQ(stack.top().path->parent, record);
    }
    clearPathMap();
}

// abcXabcY: the two copies of abc overlap nothing and clear at once.
TEST(StringAssemblyClear, ClearsOnTopOfTheStatesSavings) {
    stringModeGuard restore;
    useString("abcXabcY");
    lightAssemblyMap.clear();
    totalBonds = 7;
    stringAssemblyState root = stateOf({{0, 3}, {4, 3}});
    std::vector<stringPairMatching> pairs;
    std::vector<fixedIntervalMap> covered;
    std::vector<std::vector<interval>> pieces;
    std::vector<interval> cleared;
    stringEnumClear(root, pairs, covered, pieces, cleared);
    EXPECT_EQ(cleared, (std::vector<interval>{{0, 3}, {4, 3}}));
    EXPECT_TRUE(pairs.empty());
    EXPECT_TRUE(initialHash.empty());

    root.savedBonds = 1;
    std::stack<stringAssemblyState> stack;
    EXPECT_TRUE(stringAssemblyClear(root, stack, false, true));
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.top().savedBonds, 3);
    EXPECT_EQ(stack.top().intervals, (std::vector<interval>{{0, 3}}));
    EXPECT_EQ(lightAssemblyMap.at(stack.top().hashf2()), 3);
}

// A state from which nothing clears has no successor: nothing is pushed.
TEST(StringAssemblyClear, NothingToClearPushesNothing) {
    stringModeGuard restore;
    useString("abcd");
    lightAssemblyMap.clear();
    stringAssemblyState state = stateOf({{0, 4}});
    std::stack<stringAssemblyState> stack;
    EXPECT_FALSE(stringAssemblyClear(state, stack, false, false));
    EXPECT_TRUE(stack.empty());
}

TEST(StringAssemblyState, PrintsItsIntervalsIndexAndBound) {
    stringModeGuard restore;
    useString("ababX");
    totalBonds = 4;
    stringAssemblyState state = stateOf({{0, 2}, {2, 3}});
    state.ix = 7;
    state.savedBonds = 1;
    interval known{0, 2};
    canonise(known);
    testing::internal::CaptureStdout();
    state.print();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "printing assembly state: 7\nintervals:\n0 2 ab 0\n2 3 abX \nAI: 2\nlowbound: " +
                           std::to_string(2 - state.maxDupBonds()) + "\n");
}

}  // namespace
