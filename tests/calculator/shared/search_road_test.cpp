// The road of a recursive search and the steps kept for the best record's
// road: what an improvement keeps, what a new step of a record on that road
// changes, and that a record off it changes nothing.
#include <gtest/gtest.h>

#include <vector>

#include "calculator/shared/search_road.h"

namespace {

struct record {
    int name = 0;
};

edgeMask maskOf(int bit) {
    edgeMask m;
    m.set(static_cast<size_t>(bit));
    return m;
}

// The records of the kept steps, best first.
std::vector<const record*> keptRecords(const keptRoad<record>& kept) {
    std::vector<const record*> records;
    for (const auto& s : kept.steps) records.push_back(s.record);
    return records;
}

TEST(RoadSteps, StepsComeOffTheRoadAtTheEndOfTheirScope) {
    const roadStep<record>* road = nullptr;
    record a, b;
    const edgeMask m = maskOf(1);
    {
        const stepOnRoad<record> first(road, &a, m, m);
        {
            const stepOnRoad<record> second(road, &b, m, m);
            ASSERT_NE(road, nullptr);
            EXPECT_EQ(road->record, &b);
            EXPECT_EQ(road->before->record, &a);
        }
        EXPECT_EQ(road->record, &a);
    }
    EXPECT_EQ(road, nullptr);
}

TEST(RoadSteps, AnImprovementKeepsTheRoadThatEnteredTheBest) {
    const roadStep<record>* road = nullptr;
    record root, a, b, other;
    const edgeMask m1 = maskOf(1), m2 = maskOf(2), m3 = maskOf(3), m4 = maskOf(4);
    keptRoad<record> kept;
    keepRoad(kept, &root, road);
    EXPECT_TRUE(kept.steps.empty());  // the root has no step
    const stepOnRoad<record> first(road, &a, m1, m2);
    const stepOnRoad<record> second(road, &b, m3, m4);
    keepRoad(kept, &b, road);
    ASSERT_EQ(keptRecords(kept), (std::vector<const record*>{&b, &a}));
    EXPECT_EQ(kept.steps[0].left, m3);
    EXPECT_EQ(kept.steps[0].right, m4);
    EXPECT_EQ(kept.steps[1].left, m1);
    EXPECT_EQ(kept.steps[1].right, m2);
    // A best the road did not enter (a search that keeps no road): nothing.
    keepRoad(kept, &other, road);
    EXPECT_TRUE(kept.steps.empty());
    EXPECT_TRUE(kept.records.empty());
}

TEST(RoadSteps, ANewStepOfARecordOnTheBestRoadChangesIt) {
    record root, a, b, c, x, y;
    const edgeMask m1 = maskOf(1), m2 = maskOf(2), m5 = maskOf(5), m6 = maskOf(6);
    keptRoad<record> kept;
    {
        // The best road: root -> a -> b -> c.
        const roadStep<record>* road = nullptr;
        const stepOnRoad<record> s1(road, &a, m1, m1);
        const stepOnRoad<record> s2(road, &b, m2, m2);
        const stepOnRoad<record> s3(road, &c, m2, m1);
        keepRoad(kept, &c, road);
    }
    const roadStep<record>* road = nullptr;
    const stepOnRoad<record> s1(road, &x, m5, m5);
    const stepOnRoad<record> s2(road, &y, m6, m6);
    // A record off the best road changes nothing.
    keepRewrittenStep(kept, &x, m6, m6, &root, road);
    EXPECT_EQ(keptRecords(kept), (std::vector<const record*>{&c, &b, &a}));
    // b takes a new step from y's state: c -> b -> y -> x, the step into b new.
    keepRewrittenStep(kept, &b, m6, m5, &y, road);
    ASSERT_EQ(keptRecords(kept), (std::vector<const record*>{&c, &b, &y, &x}));
    EXPECT_EQ(kept.steps[1].left, m6);
    EXPECT_EQ(kept.steps[1].right, m5);
    EXPECT_EQ(kept.steps[2].left, m6);
    EXPECT_EQ(kept.steps[3].left, m5);
    // The best record itself, from the root: only its new step.
    keepRewrittenStep(kept, &c, m1, m2, &root, static_cast<const roadStep<record>*>(nullptr));
    ASSERT_EQ(keptRecords(kept), (std::vector<const record*>{&c}));
    EXPECT_EQ(kept.steps[0].right, m2);
    // From a state the road did not enter: the new step, nothing past it.
    keepRewrittenStep(kept, &c, m5, m6, &root, road);
    EXPECT_EQ(keptRecords(kept), (std::vector<const record*>{&c}));
    EXPECT_EQ(kept.steps[0].left, m5);
    clearKeptRoad(kept);
    EXPECT_TRUE(kept.steps.empty());
    EXPECT_TRUE(kept.records.empty());
}

}  // namespace
