// The best road the branch and bound keeps for its pathway writer: after a
// search, the masks kept for minAssemblyPath's road answer every step of its
// pathway, without the id tables, and answer as the walk of those tables
// does; and the canoniser's tables give every mask a place of its own, on
// which the kept masks rely.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "calculator/branch_and_bound.h"
#include "calculator/canonical_ids.h"
#include "calculator/molfile_reader.h"
#include "tests/calculator/test_support.h"
#include "tests/common/canonical_tables_check.h"
#include "tests/common/kept_road_check.h"

namespace {

// The search of `molecule`, then every step's masks from the kept road
// (kept_road_check.h) and the places of the canoniser's tables
// (canonical_tables_check.h).
void expectTheRoadAnswersEveryStep(molGraph molecule, const std::string& name) {
    clearPathMap();
    minAssemblyPath = nullptr;
    scratchFolder dir;
    std::ofstream out(dir.file("result"));
    testing::internal::CaptureStdout();
    improvedBnB(molecule, out);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(minAssemblyPath, nullptr) << name;

    std::vector<const assemblyPath*> chain;
    for (const assemblyPath* p = minAssemblyPath; p; p = p->parent) chain.push_back(p);
    std::reverse(chain.begin(), chain.end());
    const std::unordered_map<graphHash, std::pair<int, int>> noClasses;
    const flatMaskMap<std::pair<int, int>> noMasks;
    // The slots as the calculator's writer reads its ids.
    const classSlots slotOf{idIndexing::fromZero};
    expectKeptRoadAnswersEveryStep(chain, graphHashMap.size(), bestRoad, graphHashMap, bitsetHashTable, noClasses,
                                   noMasks, slotOf, canonicalEntry, name);
    expectEveryMaskHasAPlaceOfItsOwn(graphHashMap, bitsetHashTable, slotOf, name);
    clearPathMap();
    minAssemblyPath = nullptr;
}

TEST(KeptRoad, AnswersEveryStepOfBuiltMolecules) {
    const struct {
        const char* name;
        molGraph molecule;
    } cases[] = {
        {"chain of 9", carbonChain(9)},
        {"chain of 16", carbonChain(16)},
        {"ring of 12", carbonRing(12)},
        {"two butanes", graphFromEdges("C C C C C C C C", {{0, 1}, {1, 2}, {2, 3}, {4, 5}, {5, 6}, {6, 7}})},
        {"no duplicate", graphFromEdges("C C O N", {{0, 1}, {1, 2}, {2, 3}})},
    };
    for (const auto& c : cases) expectTheRoadAnswersEveryStep(c.molecule, c.name);
}

// Every 10th molecule of gdb17_200 (16 to 19 bonds), whose searches give
// records of the best road new steps on the way.
TEST(KeptRoad, AnswersEveryStepOfReferenceMolecules) {
    const auto files = referenceSample(std::string(VELTRIX_MOLECULES_DIR) + "/gdb17_200", 10);
    if (files.empty()) GTEST_SKIP() << "reference molecules not found under " << VELTRIX_MOLECULES_DIR;
    for (const auto& [path, file, published] : files) {
        std::ifstream molfile(path);
        molGraph molecule;
        testing::internal::CaptureStdout();
        molfileParser(molfile, molecule, file);
        testing::internal::GetCapturedStdout();
        expectTheRoadAnswersEveryStep(molecule, file);
    }
}

}  // namespace
