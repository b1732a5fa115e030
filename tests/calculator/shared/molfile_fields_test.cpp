// The fixed-column fields of molfile lines both programs' readers cut.
#include <gtest/gtest.h>

#include <string>

#include "calculator/shared/molfile_fields.h"
#include "calculator/shared/run/fatal.h"
#include "tests/common/test_helpers.h"

using namespace testhelpers;

namespace {

// Right-aligned, left-aligned or cut short by the end of the line, a field
// is read whole; what follows it in the line is not the field's.
TEST(MolfileFields, AreCutByColumnAndReadWhole) {
    const struct {
        const char* line;
        size_t offset;
        int value;
    } cases[] = {{"  6  6  0", 0, 6}, {"  6  6  0", 3, 6}, {"100 99", 0, 100},  {"100 99", 3, 99},
                 {"  1  2  4", 6, 4}, {" -1", 0, -1},      {"2    1", 0, 2},    {"  2  1", 3, 1},
                 {"  1  2  1\r", 6, 1}, {"  1  2 1\r", 6, 1}, {"  3  2x", 3, 2}, {" +5", 0, 5}};
    for (const auto& c : cases) EXPECT_EQ(molfileField(c.line, c.offset, "f", 1), c.value) << c.line;
}

// A field that holds anything beside its number and the blanks around it
// is refused: its leading digits are not what the file says.
TEST(MolfileFields, RefuseAnythingBesideTheNumber) {
    const struct {
        std::string line;
        size_t offset;
        const char* message;
    } cases[] = {
        {" 2x", 0, "f: line 4: \" 2x\" at column 1 is not a number"},
        {"1 2", 0, "f: line 4: \"1 2\" at column 1 is not a number"},
        {std::string(" 2\0", 3), 0, "f: line 4: \" 2\\x00\" at column 1 is not a number"},
        {"  1  2 -", 6, "f: line 4: \" -\" at column 7 is not a number"},
        {"   ", 0, "f: line 4: \"   \" at column 1 is not a number"},
        {"  1  2", 6, "f: line 4: \"\" at column 7 is not a number"},
        {"  1", 6, "f: line 4: the line is too short for the field at column 7"},
    };
    restoreOnExit keep(refusalsInProcess);
    refusalsInProcess = true;
    for (const auto& c : cases) {
        std::string message;
        testing::internal::CaptureStderr();
        try {
            molfileField(c.line, c.offset, "f", 4);
        } catch (const refusal& r) {
            message = r.what();
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(message, c.message) << c.line;
    }
}

}  // namespace
