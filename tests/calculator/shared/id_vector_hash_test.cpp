// The hash of the memo tables over vectors of canonical ids.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "calculator/shared/id_vector_hash.h"

namespace {

TEST(IdVectorHash, FoldsLengthAndElements) {
    uint64_t seed = 2;
    for (int e : {5, -1}) seed ^= (seed << 6) + (seed >> 2) + static_cast<uint32_t>(e + 0x9e3779b9u);
    EXPECT_EQ(idVectorHash()(std::vector<int>{5, -1}), seed);
    EXPECT_EQ(idVectorHash()(std::vector<int>{}), 0u);
}

TEST(SuiteIdVectorHash, WorkedValues) {
    struct hashCase {
        std::vector<int> key;
        uint64_t expected;
    };
    // [1]: seed 1; 1 ^ (64 + 0 + (1 + 0x9e3779b9)) = 1 ^ 2654435834.
    // [-1]: the element wraps to 0x9e3779b8 as a 32-bit value.
    const hashCase cases[] = {
        {{}, 0u}, {{1}, 2654435835u}, {{-1}, 2654435833u}, {{1, -1}, 175247760510u}, {{2147483647}, 506952185u}};
    for (const hashCase& c : cases) EXPECT_EQ(idVectorHash()(c.key), c.expected);
    EXPECT_EQ(idVectorHash()(std::make_pair(1, -1)), 175247760510u);
}

}  // namespace
