// The string pathway writer in process: remnant gaps, steps whose copies
// cannot be resolved, and the copies it finds against a model of a row of
// occurrences per class.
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

// The string mode's settings kept, the pathway files of line 0 written
// into a scratch folder.
struct pathwayScratch {
    stringModeGuard restore;
    scratchFolder dir;
    restoreOnExit folder{pathwayFolder}, file{fileNo};
    pathwayScratch() {
        pathwayFolder = dir.path;
        fileNo = 0;
    }
};

// A record whose key names no recorded copy is left out with a warning
// instead of being read out of bounds.
TEST(StringPathwayWriter, UnresolvableStepIsLeftOut) {
    const pathwayScratch scratch;
    const scratchFolder& dir = scratch.dir;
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

// A row per class id: as long as the class's count + 1, lengthened to hold
// every occurrence recorded past it; a step is written when both its
// positions are inside its class's row, with what the row holds there.
std::string modelDuplicates(const std::vector<assemblyPath*>& chain) {
    std::vector<std::vector<interval>> rows(stringKeyPrint.size());
    for (const auto& entry : stringKeyPrint)
        if (entry.second.first >= 0 && static_cast<size_t>(entry.second.first) < rows.size())
            rows[entry.second.first].resize(entry.second.second < 0 ? 0 : entry.second.second + 1);
    for (const auto& [span, value] : pairHashPrint) {
        const int id = value.first, slot = value.second;
        if (id < 0 || static_cast<size_t>(id) >= rows.size() || slot <= 0) continue;
        if (static_cast<size_t>(slot) >= rows[id].size()) rows[id].resize(slot + 1);
        rows[id][slot] = span;
    }
    std::ostringstream out;
    bool first = true;
    for (size_t k = 1; k < chain.size(); ++k) {
        const assemblyPath* node = chain[k];
        const int id = node->key.empty() ? -1 : node->key[0];
        if (id < 0 || static_cast<size_t>(id) >= rows.size() || node->left == 0 || node->right == 0 ||
            node->left >= rows[id].size() || node->right >= rows[id].size())
            continue;
        std::vector<interval> copies = {rows[id][node->left], rows[id][node->right]};
        if (!first) out << ",\n";
        first = false;
        printStringMatching(copies, out);
    }
    return out.str();
}

TEST(StringPathwayWriter, CopiesMatchTheModel) {
    const pathwayScratch scratch;
    const scratchFolder& dir = scratch.dir;
    struct step {
        std::vector<int> key;
        uint32_t left, right;
    };
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::pair<int, int>>> classes;
        std::vector<std::pair<interval, std::pair<int, int>>> occurrences;
        std::vector<step> steps;
    } cases[] = {
        {"positions inside their rows", {{"ab", {0, 2}}, {"abc", {1, 1}}},
         {{{0, 2}, {0, 1}}, {{2, 2}, {0, 2}}, {{0, 3}, {1, 1}}}, {{{0}, 1, 2}, {{1}, 1, 1}}},
        {"an occurrence past its class's count lengthens the row", {{"ab", {0, 1}}},
         {{{0, 2}, {0, 1}}, {{4, 2}, {0, 5}}}, {{{0}, 1, 5}, {{0}, 1, 3}, {{0}, 1, 6}}},
        {"a class without occurrences, a position no occurrence fills", {{"ab", {0, 3}}, {"cd", {1, 2}}},
         {{{0, 2}, {0, 1}}}, {{{1}, 1, 2}, {{0}, 1, 3}}},
        {"position 0, ids outside the table", {{"ab", {0, 2}}},
         {{{0, 2}, {0, 0}}, {{2, 2}, {0, 1}}}, {{{0}, 0, 1}, {{7}, 1, 1}, {{-1}, 1, 1}}},
        {"an occurrence of an id no class has", {{"ab", {0, 1}}}, {{{0, 2}, {0, 1}}, {{6, 2}, {3, 1}}},
         {{{0}, 1, 1}}},
        {"a negative count", {{"ab", {0, -1}}}, {{{0, 2}, {0, 1}}}, {{{0}, 1, 1}}},
        {"no steps", {{"ab", {0, 2}}}, {{{0, 2}, {0, 1}}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useString("abcdefghi", true);
        for (const auto& k : c.classes) stringKeyPrint[k.first] = k.second;
        for (const auto& o : c.occurrences) pairHashPrint[o.first] = o.second;
        clearPathMap();
        std::vector<assemblyPath*> chain{new assemblyPath};
        chain[0]->key = {-2};
        pathAssemblyMap.insert(apWrapper{chain[0]});
        for (const step& s : c.steps) {
            auto* record = new assemblyPath;
            // A key of its own, so the set owns every record.
            record->key = s.key;
            record->key.push_back(static_cast<int>(chain.size()) + 100);
            record->left = s.left;
            record->right = s.right;
            record->parent = chain.back();
            pathAssemblyMap.insert(apWrapper{record});
            chain.push_back(record);
        }
        minAssemblyPath = chain.back();
        testing::internal::CaptureStderr();
        recoverStringPathway("in");
        testing::internal::GetCapturedStderr();
        EXPECT_NE(readFile(dir.file("in_0_Pathway")).find("\"duplicates\":[\n" + modelDuplicates(chain) + "\n]"),
                  std::string::npos)
            << readFile(dir.file("in_0_Pathway"));
        clearPathMap();
    }
}

}  // namespace
