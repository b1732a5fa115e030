// The string pathway writer in process: remnant gaps, and steps whose copies
// cannot be resolved.
#include <gtest/gtest.h>

#include <sstream>

#include "suite/strings/string_pathway_writer.h"
#include "tests/suite/strings/string_test_support.h"

using namespace stringtest;

namespace {

TEST(StringPathwayWriter, RemnantGapsAroundTheRemovedCopies) {
    stringModeGuard restore;
    useString("abcdefghi");
    const struct {
        std::vector<interval> removed;
        const char* written;
    } cases[] = {{{{1, 2}, {5, 2}}, "\"Fragments\": [\"a, de, hi\"],\n\"Positions\": [0, 3, 7]\n"},
                 // Touching copies form one run: no empty gap between them.
                 {{{2, 2}, {4, 3}}, "\"Fragments\": [\"ab, hi\"],\n\"Positions\": [0, 7]\n"},
                 {{}, "\"Fragments\": [\"abcdefghi\"],\n\"Positions\": [0]\n"}};
    for (const auto& c : cases) {
        intervalMap remnant;
        for (const interval& span : c.removed) remnant.insert(span);
        std::ostringstream out;
        printRemnantIntervals(remnant, out);
        EXPECT_EQ(out.str(), c.written);
    }
    EXPECT_EQ(stringPathwayName("data/sub/in.txt"), "data_sub_in.txt_" + std::to_string(fileNo) + "_Pathway");
}

// A record whose key names no recorded copy is left out with a warning
// instead of being read out of bounds.
TEST(StringPathwayWriter, UnresolvableStepIsLeftOut) {
    stringModeGuard restore;
    scratchFolder dir;
    restoreOnExit folder(pathwayFolder), file(fileNo);
    pathwayFolder = dir.path;
    fileNo = 0;
    useString("abab", true);
    clearPathMap();
    auto* root = new assemblyPath;
    root->key = {-1};
    auto* step = new assemblyPath;
    step->key = {-1, 0};  // no id in slot 0; a key of its own, so the set owns it
    step->left = 1;
    step->right = 70000;
    step->parent = root;
    pathAssemblyMap.insert(apWrapper{root});
    pathAssemblyMap.insert(apWrapper{step});
    minAssemblyPath = step;
    testing::internal::CaptureStderr();
    recoverStringPathway("in");
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("a pathway step names no recorded copy"), std::string::npos) << warning;
    EXPECT_NE(readFile(dir.file("in_0_Pathway")).find("\"duplicates\":[\n\n]"), std::string::npos);
    clearPathMap();
}

}  // namespace
