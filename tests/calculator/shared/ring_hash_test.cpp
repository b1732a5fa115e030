// Ring-graph values: the atom type codes, the first round's terms and the
// hash of the values.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "calculator/shared/ring_hash.h"
#include "calculator/shared/shared_state.h"
#include "tests/common/test_helpers.h"

using namespace testhelpers;

namespace {

// atypeHash is shared, so it is cleared first. Types get codes in steps of 5 in the order they are
// first seen: 5, 10, 15. A type seen again gets back its earlier code.
TEST(SuiteCanonicalIds, AtomTypeCodesFollowFirstSight) {
    atypeHash.clear();
    EXPECT_EQ(atomTypeCode("C"), 5);
    EXPECT_EQ(atomTypeCode("O"), 10);
    EXPECT_EQ(atomTypeCode("C"), 5);
    EXPECT_EQ(atomTypeCode("Cl"), 15);
}

// With the values zeroed, round 1 gives each atom its code divided by 0.33, plus a neighbour term.
// Here that term is 11 for P and 6 for Q, one more than the neighbour's code in each case.
TEST(RingHash, InitialValueIsTypeCodeOverPointThreeThreePlusNeighbourTerms) {
    atypeHash.clear();
    molGraph g = graphFromEdges("P Q", {{0, 1}});
    graphHash key;
    key.values.assign(2, 0.0f);
    key.calcHash(g, 1);
    EXPECT_EQ(atypeHash.at("P"), 5);
    EXPECT_EQ(atypeHash.at("Q"), 10);
    EXPECT_FLOAT_EQ(key.values[0], static_cast<float>(5 * 3.0303030303030303 + 11));
    EXPECT_FLOAT_EQ(key.values[1], static_cast<float>(10 * 3.0303030303030303 + 6));
}

// The hash starts at 17, and each value adds to it as h·31 + term. A value too large for an int,
// or a NaN, folds as INT32_MIN sign-extended to 64 bits.
TEST(RingHash, OutOfRangeValuesFoldAsTheSmallestInt) {
    const uint64_t smallest = static_cast<uint64_t>(static_cast<int64_t>(INT32_MIN));
    EXPECT_EQ(ringValuesHash({}), 17u);
    EXPECT_EQ(ringValuesHash({1e30f}), 17u * 31 + smallest);
    EXPECT_EQ(ringValuesHash({std::numeric_limits<float>::quiet_NaN()}), 17u * 31 + smallest);
    // 2.0f is listed before 1.0f, yet the terms fold in as 1024 and then 2048.
    EXPECT_EQ(ringValuesHash({2.0f, 1.0f}), (17u * 31 + 1024) * 31 + 2048);
}

}  // namespace
