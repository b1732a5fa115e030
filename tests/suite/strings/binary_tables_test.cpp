// The binary-string tables on strings worked by hand, and the merges.
#include <gtest/gtest.h>

#include <vector>

#include "suite/strings/binary_tables.h"
#include "tests/suite/strings/string_test_support.h"

using namespace stringtest;

namespace {

using segments = std::vector<std::pair<int, int>>;

void tablesFor(const std::string& text) {
    originalString = text;
    fillAknTable();
}

TEST(BinaryTables, TwoCharacters) {
    stringModeGuard restore;
    tablesFor("01");
    ASSERT_EQ(aknTable.size(), 2u);
    ASSERT_EQ(aknTable[0].size(), 3u);
    EXPECT_EQ(aknTable[0][2], (std::vector<int>{0, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(aknTable[1].empty());
    EXPECT_EQ(flattenedTable[0][2], (maskList{{2, 0}}));
    ASSERT_EQ(combinedTable[0].size(), 3u);
    EXPECT_EQ(combinedTable[0][2], (maskList{{2, 0}}));
    segments whole{{0, 2}};
    EXPECT_EQ(calcAkn(whole), 0);
}

TEST(BinaryTables, RepeatCounts) {
    const struct {
        const char* text;
        segments parts;
        int saved;
    } cases[] = {{"0101", {{0, 4}}, 1},
                 // Two lists [(2, 0)] merge to [(2, 1)]: the shared kind counts once.
                 {"0101", {{0, 2}, {2, 2}}, 1},
                 {"0000", {{0, 4}}, 1},
                 {"0110", {{0, 4}}, 0},
                 {"000000", {{0, 6}}, 2},
                 {"0011", {{0, 4}}, 0}};
    for (const auto& c : cases) {
        stringModeGuard restore;
        tablesFor(c.text);
        segments parts = c.parts;
        EXPECT_EQ(calcAkn(parts), c.saved) << c.text;
    }
}

// 0110: blocks 01 and 10 from position 0, or 11 from position 1; in row 4
// of position 0 slot 0 (value 0) is dropped for slot 2 (value 0).
TEST(BinaryTables, ReductionsKeepOnlyWhatCanStillMatter) {
    stringModeGuard restore;
    tablesFor("0110");
    EXPECT_EQ(combinedTable[0][4], (maskList{{6, 0}, {8, 0}}));
    EXPECT_EQ(aknTable[0][4][0], 0);
    EXPECT_EQ(aknTable[0][4][2], 0);
    EXPECT_EQ(flattenedTable[0][4], (maskList{{6, 0}}));
}

// Five segments merge as 2 + 3; the value equals a plain left-to-right merge.
TEST(BinaryTables, MergeOrderDoesNotChangeTheValue) {
    stringModeGuard restore;
    tablesFor("0110100101101001");
    segments parts{{0, 3}, {3, 3}, {6, 4}, {10, 2}, {12, 4}};
    maskList leftToRight = aknMerge(parts[0], parts[1]);
    for (size_t j = 2; j < parts.size(); ++j) leftToRight = aknMerge(parts[j], leftToRight);
    int best = 0;
    for (const auto& entry : leftToRight) best = std::max(best, entry.second);
    EXPECT_EQ(calcAkn(parts), best);
    EXPECT_GT(best, 0);
    maskList none;
    EXPECT_TRUE(aknMerge(parts[0], none).empty());
    segments empty;
    EXPECT_EQ(calcAkn(empty), 0);
}

// Shorter than two characters, or not binary: the tables stay empty and no
// merge reads outside them.
TEST(BinaryTables, ShortOrNonBinaryStringsLeaveTheTablesEmpty) {
    for (const char* text : {"", "1", "0120", "01\r"}) {
        stringModeGuard restore;
        tablesFor("0101");
        tablesFor(text);
        EXPECT_TRUE(aknTable.size() <= 1 && flattenedTable.size() <= 1) << text;
        for (const auto& lists : combinedTable) EXPECT_TRUE(lists.empty()) << text;
        segments whole{{0, 2}};
        EXPECT_EQ(calcAkn(whole), 0) << text;
    }
    EXPECT_TRUE(isBinaryString("0110"));
    EXPECT_FALSE(isBinaryString("01 10"));
}

}  // namespace
