// The binary-string tables on strings worked by hand, and the merges.
#include <gtest/gtest.h>

#include <climits>
#include <set>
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

// The problems of a block reuse for `parts` that should save `wanted`: every
// step a kept and a reused block of length 2 with equal texts inside the
// parts, no reused block overlapping another or a kept one.
std::string reuseProblems(const segments& parts, const std::vector<std::vector<interval>>& steps) {
    auto inside = [&](const interval& block) {
        for (const auto& part : parts)
            if (block.first >= part.first && block.first + 2 <= part.first + part.second) return true;
        return false;
    };
    std::set<int> kept, reused;
    for (const auto& step : steps) {
        if (step.size() != 2 || step[0].second != 2 || step[1].second != 2) return "a step is not two blocks";
        if (!inside(step[0]) || !inside(step[1])) return "a block outside the parts";
        if (originalString.compare(step[0].first, 2, originalString, step[1].first, 2) != 0) return "unequal blocks";
        kept.insert({step[0].first, step[0].first + 1});
        for (int p : {step[1].first, step[1].first + 1})
            if (!reused.insert(p).second) return "reused blocks overlap";
    }
    for (int p : reused)
        if (kept.count(p)) return "a reused block overlaps a kept one";
    return "";
}

TEST(BinaryTables, BlockReuseStepsWorkedByHand) {
    const struct {
        const char* text;
        segments parts;
        int wanted;
        std::vector<std::vector<interval>> steps;
    } cases[] = {
        {"000000", {{0, 6}}, INT_MAX, {{{0, 2}, {2, 2}}, {{0, 2}, {4, 2}}}},
        {"000000", {{0, 6}}, 1, {{{0, 2}, {2, 2}}}},
        {"0101", {{0, 2}, {2, 2}}, INT_MAX, {{{0, 2}, {2, 2}}}},
        {"0110", {{0, 4}}, INT_MAX, {}},
        // 010 and 10: the 10 of the first segment, not its 01, is reused.
        {"01010", {{0, 3}, {3, 2}}, INT_MAX, {{{1, 2}, {3, 2}}}},
        {"0101101", {{0, 4}, {5, 2}}, INT_MAX, {{{0, 2}, {2, 2}}, {{0, 2}, {5, 2}}}},
        {"0000", {{0, 4}}, 0, {}},
    };
    for (const auto& c : cases) {
        stringModeGuard restore;
        tablesFor(c.text);
        EXPECT_EQ(blockReuseSteps(c.parts, c.wanted), c.steps) << c.text;
    }
}

// For every binary string up to 10 characters, as one segment, split in two
// at every place (touching, and with the character between left out) and
// cut into pieces of 2 and 3 characters in turn: the reuse saves exactly
// what the tables count, and is a sound one.
TEST(BinaryTables, BlockReuseSavesWhatTheTablesCount) {
    stringModeGuard restore;
    for (const std::string& text : stringsUpTo("01", 10)) {
        tablesFor(text);
        const int n = static_cast<int>(text.size());
        std::vector<segments> partings{{{0, n}}};
        for (int cut = 2; cut + 2 <= n; ++cut) {
            partings.push_back({{0, cut}, {cut, n - cut}});
            if (cut + 3 <= n) partings.push_back({{0, cut}, {cut + 1, n - cut - 1}});
        }
        segments pieces;
        for (int at = 0, length = 2; at + length <= n; at += length, length = 5 - length) pieces.emplace_back(at, length);
        if (!pieces.empty()) partings.push_back(pieces);
        for (segments parts : partings) {
            const int counted = calcAkn(parts);
            const auto steps = blockReuseSteps(parts, INT_MAX);
            ASSERT_EQ(static_cast<int>(steps.size()), counted) << text << " in " << parts.size() << " parts";
            ASSERT_EQ(reuseProblems(parts, steps), "") << text;
            if (counted > 0) {
                ASSERT_EQ(static_cast<int>(blockReuseSteps(parts, counted - 1).size()), counted - 1) << text;
            }
        }
    }
}

}  // namespace
