// Substring canonical ids in both numberings, and the occurrence lists.
#include <gtest/gtest.h>

#include "suite/strings/substring_ids.h"
#include "tests/suite/strings/string_test_support.h"

using namespace stringtest;

namespace {

TEST(SubstringIds, TextsGetIdsInFirstSeenOrder) {
    for (bool pathway : {false, true}) {
        stringModeGuard restore;
        useString("aba", pathway);
        interval a{0, 1}, b{1, 1}, againA{2, 1};
        EXPECT_EQ(canonise(a), 0);
        EXPECT_EQ(canonise(b), 1);
        EXPECT_EQ(canonise(againA), 0);
    }
}

// The two ab of abab share an id; in pathway mode they are occurrences 1 and
// 2, in the order first canonised.
TEST(SubstringIds, PathwayModeNumbersTheIntervalsOfAText) {
    stringModeGuard restore;
    useString("abab", true);
    interval second{2, 2}, first{0, 2};
    const int idOfSecond = canonise(second);
    EXPECT_EQ(canonise(first), idOfSecond);
    EXPECT_EQ(pairHashPrint.at(second), std::make_pair(0, 1));
    EXPECT_EQ(pairHashPrint.at(first), std::make_pair(0, 2));
    EXPECT_EQ(stringKeyPrint.at("ab"), std::make_pair(0, 2));
    EXPECT_TRUE(pairHash.empty());
}

TEST(SubstringIds, RepeatedCanonisationChangesNoTable) {
    for (bool pathway : {false, true}) {
        stringModeGuard restore;
        useString("abcab", pathway);
        interval ab{0, 2};
        canonise(ab);
        const auto key = stringKey;
        const auto keyPrint = stringKeyPrint;
        const auto hash = pairHash;
        const auto hashPrint = pairHashPrint;
        canonise(ab);
        EXPECT_EQ(stringKey, key);
        EXPECT_EQ(stringKeyPrint, keyPrint);
        EXPECT_EQ(pairHash, hash);
        EXPECT_EQ(pairHashPrint, hashPrint);
    }
}

// Every call appends its start; after sorting the lists ascend and keep
// duplicates.
TEST(SubstringIds, RollingListsStaySortedWithDuplicates) {
    stringModeGuard restore;
    useString("abab");
    interval late{2, 2}, early{0, 2};
    const int id = canoniseRollingHash(late);
    canoniseRollingHash(early);
    canoniseRollingHash(late);
    sortRollingHash();
    EXPECT_EQ(rollingHashTable.at(id), (std::vector<int>{0, 2, 2}));
}

TEST(SubstringIds, JoinUnitsCoverOneMoreCharacter) {
    stringModeGuard restore;
    useString("abc");
    atomSplit = false;
    EXPECT_EQ(intervalText({0, 1}), "ab");
    interval ab{0, 1};
    canonise(ab);
    EXPECT_EQ(stringKey.count("ab"), 1u);
}

}  // namespace
