// The greedy string bounds over the occurrence lists of a root enumeration.
#include <gtest/gtest.h>

#include "suite/strings/string_bounds.h"
#include "suite/strings/substring_ids.h"
#include "tests/suite/strings/string_test_support.h"

using namespace stringtest;

namespace {

// Records every interval of up to `longest` units of the current string, as
// a root enumeration records its occurrences.
void recordOccurrences(int longest) {
    const int n = static_cast<int>(originalString.size());
    for (int length = 1; length <= longest; ++length)
        for (int start = 0; start + length <= n; ++start) {
            interval span{start, length};
            canoniseRollingHash(span);
        }
    sortRollingHash();
}

// abab: positions 0 and 1 have no earlier copy; from 2 the piece grows to ab,
// whose copy at 0 ends at 2, and reaches the end: 1.
TEST(StringBounds, ababRootSavesOne) {
    stringModeGuard restore;
    useString("abab");
    recordOccurrences(2);
    stringAssemblyState root = stateOf({{0, 4}});
    EXPECT_EQ(newStringBnb3(root), 1);
    EXPECT_EQ(newStringBnbTopo(root), 1);
}

TEST(StringBounds, NothingRepeatsNothingCounts) {
    stringModeGuard restore;
    useString("abcd");
    recordOccurrences(4);
    stringAssemblyState root = stateOf({{0, 4}});
    EXPECT_EQ(newStringBnb3(root), 0);
    useString("abab");
    EXPECT_EQ(newStringBnb3(root), 0);  // empty occurrence lists
    stringAssemblyState empty;
    EXPECT_EQ(newStringBnb3(empty), 0);
}

// abcabc after a step that kept (0, 2): bnb3 caps pieces at 2 bonds, the
// topological bound with the root's cap takes the whole repeat abc.
TEST(StringBounds, CapOfThePieces) {
    stringModeGuard restore;
    useString("abcabc");
    recordOccurrences(3);
    stringAssemblyState state = stateOf({{0, 2}, {0, 6}});
    EXPECT_EQ(newStringBnb3(state), 1 + 1);
    EXPECT_EQ(newStringBnbTopo(state), 1 + 2);
}

// A repeat whose only other copy lies in a later interval counts there, not
// in the earlier one.
TEST(StringBounds, OnlyEarlierIntervalsAreSources) {
    stringModeGuard restore;
    useString("abxab");
    recordOccurrences(2);
    stringAssemblyState both = stateOf({{0, 2}, {3, 2}});
    EXPECT_EQ(newStringBnb3(both), 1);
    stringAssemblyState firstAlone = stateOf({{0, 2}});
    EXPECT_EQ(greedyStringBound(firstAlone, 2), 0);
}

}  // namespace
