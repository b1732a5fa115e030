// The substring id and string bound variants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/strings/string_bounds.h"
#include "suite/strings/string_state.h"
#include "suite/strings/substring_ids.h"
#include "suite/strings/topological_string_search.h"
#include "suite/unreached/string_variants.h"
#include "tests/suite/strings/string_test_support.h"

using namespace stringtest;

namespace {

TEST(CanoniseInitial, NumbersIntervalsNotTexts) {
    stringModeGuard restore;
    useString("abab");
    interval first{0, 2}, second{2, 2};
    EXPECT_EQ(canoniseInitial(first, false), -1);
    EXPECT_TRUE(initialHash.empty());
    EXPECT_EQ(canoniseInitial(first, true), 0);
    EXPECT_EQ(canoniseInitial(second, true), 1);  // the same text, another number
    EXPECT_EQ(canoniseInitial(first, false), 0);
    EXPECT_EQ(initialHash.size(), 2u);
}

TEST(CanoniseNoInsert, LooksUpInTheTableOfTheMode) {
    stringModeGuard restore;
    for (bool pathway : {false, true}) {
        useString("abcab", pathway);
        interval ab{0, 2}, bc{1, 2}, later{3, 2};
        EXPECT_EQ(canoniseNoInsert(bc), -1) << pathway;
        EXPECT_TRUE(pairHash.empty() && pairHashPrint.empty()) << pathway;
        EXPECT_EQ(canonise(ab), 0);
        EXPECT_EQ(canonise(bc), 1);  // still the next free id
        EXPECT_EQ(canoniseNoInsert(bc), 1) << pathway;
        EXPECT_EQ(canoniseNoInsert(later), -1) << pathway;
    }
}

// The root's tables, then every child of the root's pairs: the uncapped
// cover never counts less than the capped one.
TEST(NewStringBnbTest, NeverBelowTheCappedCover) {
    stringModeGuard restore;
    for (const char* text : {"abcabcXabcY", "abracadabra", "aabaabaabb", "abcdabXabcdY"}) {
        useString(text);
        const int n = static_cast<int>(std::string(text).size());
        stringAssemblyState root = stateOf({{0, n}});
        std::vector<stringPairMatching> pairs;
        std::vector<fixedIntervalMap> covered;
        std::vector<std::vector<interval>> pieces;
        initialStringEnum(root, pairs, covered, pieces);
        ASSERT_FALSE(pairs.empty()) << text;
        EXPECT_GE(newStringBnbTest(root), newStringBnb3(root)) << text;
        for (stringPairMatching& pair : pairs) {
            stringAssemblyState child;
            if (!stringFragment(root, pair, child, false, pieces)) continue;
            EXPECT_GE(newStringBnbTest(child), newStringBnb3(child)) << text;
        }
    }
}

// abcdXabcdY with interval 0 "ab": the capped cover stops at two
// characters, the uncapped one takes "abcd" whole from its earlier copy.
TEST(NewStringBnbTest, CountsPiecesLongerThanIntervalZero) {
    stringModeGuard restore;
    useString("abcdXabcdY");
    stringAssemblyState root = stateOf({{0, 10}});
    initialStringEnumForItsTables(root);
    stringAssemblyState state = stateOf({{0, 2}, {0, 4}, {5, 4}});
    // Interval 2 is "abcd" again: three joins uncapped, fewer in pieces of two.
    EXPECT_EQ(newStringBnbTest(state), 4);
    EXPECT_EQ(newStringBnb3(state), 3);
}

}  // namespace
