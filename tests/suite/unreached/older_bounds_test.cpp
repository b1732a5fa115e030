// The older bounds and memo upkeep, on values worked by hand.
#include <gtest/gtest.h>

#include <vector>

#include "suite/core/search_state.h"
#include "suite/unreached/older_bounds.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// A mask of `bonds` bonds starting at bond `from`.
edgeMask run(int from, int bonds) {
    edgeMask m;
    for (int i = 0; i < bonds; ++i) m.set(from + i);
    return m;
}

TEST(FreeMaxDupBonds, SizesUpToTheLimit) {
    const struct {
        int limit;
        std::vector<edgeMask> fragments;
        int bound;
    } cases[] = {
        {2, {}, -1},
        {1, {run(0, 6)}, 0},
        {0, {run(0, 6)}, 0},
        {2, {run(0, 3), run(3, 5)}, 2},  // 1 + 2 - 1
        {3, {run(0, 6)}, 3},             // 4 + 1 - log2 3 = 3.415
        {3, {}, 0},
        {5, {}, 0},
        // 8 bonds: i = 4 gives 6 + 1 - 2 = 5, above i = 3 (5 + 1 - 1.585).
        {4, {run(0, 8)}, 5},
    };
    for (const auto& c : cases) {
        std::vector<edgeMask> fragments = c.fragments;
        EXPECT_EQ(maxDupBonds(c.limit, fragments), c.bound) << c.limit << " over " << fragments.size();
    }
}

TEST(TruncateMax, AnotherFragmentAsLargeOutsideTheMask) {
    lightAssemblyState one;
    one.fragments = {run(0, 3)};
    edgeMask none, firstBonds = run(3, 2);
    EXPECT_FALSE(truncateMax(one, none));
    lightAssemblyState two;
    two.fragments = {run(0, 3), run(3, 3)};
    EXPECT_TRUE(truncateMax(two, none));
    EXPECT_FALSE(truncateMax(two, firstBonds));  // one bond left outside

    // The counts stop at the fragment that decides; later ones keep their values.
    lightAssemblyState three;
    three.fragments = {run(0, 2), run(2, 3), run(5, 1)};
    std::vector<int> counts = {9, 9, 7};
    EXPECT_TRUE(truncateMax(three, none, counts));
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 7}));
    std::vector<int> fresh;
    EXPECT_TRUE(truncateMax(three, none, fresh));
    EXPECT_EQ(fresh, (std::vector<int>{2, 3, 0}));
    std::vector<int> untouched = {4};
    EXPECT_FALSE(truncateMax(one, none, untouched));
    EXPECT_EQ(untouched, (std::vector<int>{4}));
}

assemblyPath* record(std::vector<int> key, int savings, assemblyPath* parent) {
    auto* r = new assemblyPath;
    r->key = std::move(key);
    r->savings = savings;
    r->parent = parent;
    pathAssemblyMap.insert(apWrapper{r});
    return r;
}

// The purge takes popped records out of the set but keeps them alive for
// the records whose parent they are; clearPathMap frees them (the leak
// check of the sanitizer build sees to that).
TEST(DischargeMapPurge, UnlinksPoppedRecordsAndKeepsParentsAlive) {
    resetSearchState();
    assemblyPath* root = record({1}, -3, nullptr);
    assemblyPath* child = record({2}, 4, root);
    record({3}, -1, child);
    lightAssemblyMap[{7}] = -2;
    dischargeMap(true);
    ASSERT_EQ(pathAssemblyMap.size(), 1u);
    EXPECT_EQ(pathAssemblyMap.begin()->path, child);
    EXPECT_EQ(child->parent->savings, -3);  // still readable
    EXPECT_EQ(lightAssemblyMap.count({7}), 1u);
    dischargeMap(true);  // nothing negative left
    EXPECT_EQ(pathAssemblyMap.size(), 1u);
    dischargeMap(false);
    EXPECT_TRUE(lightAssemblyMap.empty());
    clearPathMap();
    EXPECT_TRUE(pathAssemblyMap.empty() && unlinkedPathRecords.empty());
}

}  // namespace
