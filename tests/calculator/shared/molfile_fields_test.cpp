// The fixed-column fields of molfile lines both programs' readers cut.
#include <gtest/gtest.h>

#include "calculator/shared/molfile_fields.h"

namespace {

TEST(MolfileFields, AreCutByColumnAndReadAsLeadingIntegers) {
    const struct {
        const char* line;
        size_t offset;
        int value;
    } cases[] = {{"  6  6  0", 0, 6}, {"  6  6  0", 3, 6}, {"100 99", 0, 100}, {"100 99", 3, 99},
                 {"1 2", 0, 1},       {"  1  2  4", 6, 4}, {" -1", 0, -1}};
    for (const auto& c : cases) EXPECT_EQ(molfileField(c.line, c.offset, "f", 1), c.value) << c.line;
}

}  // namespace
