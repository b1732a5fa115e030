// The older binary-string search and the binary-table lookups.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "suite/strings/binary_string_search.h"
#include "suite/strings/binary_tables.h"
#include "suite/unreached/older_binary_search.h"
#include "tests/suite/strings/string_test_support.h"

using namespace stringtest;

namespace {

// useString installs the text before aknString runs, and the older search's index is read back
// through indexWrittenToFile from the scratch folder.
int olderIndex(const std::string& text, const scratchFolder& dir) {
    useString(text);
    return indexWrittenToFile(aknString, dir, text);
}

int currentIndex(const std::string& text) {
    // aknStringPlus also prints to the console, which is captured and discarded; its return value
    // is the index compared against.
    useString(text);
    std::ostringstream out;
    testing::internal::CaptureStdout();
    const int index = aknStringPlus(out);
    testing::internal::GetCapturedStdout();
    return index;
}

TEST(AknString, SmallStrings) {
    stringModeGuard restore;
    scratchFolder dir;
    // Each of these three strings has index 2.
    for (const char* text : {"0101", "0000", "000"}) EXPECT_EQ(olderIndex(text, dir), 2) << text;
}

// Every binary string up to length 10 gives the current search's result.
TEST(AknString, AgreesWithTheCurrentSearch) {
    stringModeGuard restore;
    scratchFolder dir;
    // ASSERT stops at the first string on which the two searches differ and names that string.
    for (const std::string& s : stringsUpTo("01", 10)) ASSERT_EQ(olderIndex(s, dir), currentIndex(s)) << s;
}

TEST(Convert, InsertsAndSetsTheBit) {
    const struct {
        int a, b, mask;
    } cases[] = {{0, 0, 1}, {1, 1, 3}, {2, 7, 15}, {1, 2, 6}, {3, 0, 8}, {0, 5, 11}};
    // Each expected mask is b with a set bit inserted at position a: bits of b below a stay, and
    // the rest move one place up. For a = 2, b = 7, the low bits 3 stay, bit 2 of b moves to 8,
    // and bit 2 is set, giving 15.
    for (const auto& c : cases) EXPECT_EQ(convert(c.a, c.b), c.mask) << c.a << " " << c.b;
}

// One segment read from the table is the block reuse of that segment alone.
TEST(QueryAknTable, IsTheReuseOfOneSegment) {
    stringModeGuard restore;
    useString("0110100110010110");
    // fillAknTable builds combinedTable for the installed string.
    fillAknTable();
    ASSERT_FALSE(combinedTable.empty());
    int largest = 0;
    for (size_t p = 0; p < combinedTable.size(); ++p) {
        EXPECT_EQ(queryAknTable(static_cast<int>(p), 0), 0) << p;  // list 0 is always empty
        for (size_t k = 0; k < combinedTable[p].size(); ++k) {
            std::vector<std::pair<int, int>> one{{static_cast<int>(p), static_cast<int>(k)}};
            EXPECT_EQ(queryAknTable(static_cast<int>(p), static_cast<int>(k)), calcAkn(one)) << p << " " << k;
            largest = std::max(largest, queryAknTable(static_cast<int>(p), static_cast<int>(k)));
        }
    }
    EXPECT_GT(largest, 0);
    const int outside = static_cast<int>(combinedTable.size());
    // Indices below zero or past either table give 0 rather than an error.
    for (const auto& [p, k] : std::vector<std::pair<int, int>>{{-1, 1}, {outside, 1}, {0, -1}, {0, 100000}})
        EXPECT_EQ(queryAknTable(p, k), 0) << p << " " << k;
}

}  // namespace
