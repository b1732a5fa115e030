// The graph pathway file of the suite: its layout on a chain of five carbons,
// the words for bond orders, the two writers' agreement on positive ids,
// records that no id table backs, and the masks the recursive searches keep
// for the best road, which answer every step without the id tables, with
// the canoniser's tables they rely on giving every mask a place of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "suite/core/molfile_reader.h"
#include "suite/core/pathway_writer.h"
#include "suite/core/recursive_search.h"
#include "suite/graph/crystal_approximation.h"
#include "suite/graph/memory_saving_search.h"
#include "tests/common/canonical_tables_check.h"
#include "tests/common/kept_road_check.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// Runs the recording search on `g` and returns the pathway file it wrote.
std::string pathwayOf(molGraph g) {
    resetSearchState();
    scratchFolder dir;
    moleculeName = dir.file("Pathway");
    std::ostringstream result;
    testing::internal::CaptureStdout();
    dagRecursivePrint(g, result);
    testing::internal::GetCapturedStdout();
    return readFile(moleculeName);
}

// The pathway file `writer` makes of the records the last search left.
std::string rewritten(void (*writer)(std::vector<edgeTriple>&)) {
    scratchFolder dir;
    moleculeName = dir.file("Pathway");
    writer(removedEdges);
    return readFile(moleculeName);
}

const char* const CHAIN5_PATHWAY =
    "{\n"
    "\"file_graph\":[\n"
    "{\n"
    "\"Vertices\": [0,1,2,3,4],\n"
    "\"Edges\": [[0,1],[1,2],[2,3],[3,4]],\n"
    "\"VertexColours\": [\"C\",\"C\",\"C\",\"C\",\"C\"],\n"
    "\"EdgeColours\": [\"single\",\"single\",\"single\",\"single\"]\n"
    "}\n"
    "],\n"
    "\"remnant\":[\n"
    "{\n"
    "\"Vertices\": [0,1,2],\n"
    "\"Edges\": [[0,1],[1,2]],\n"
    "\"VertexColours\": [\"C\",\"C\",\"C\"],\n"
    "\"EdgeColours\": [\"single\",\"single\"]\n"
    "}\n"
    "],\n"
    "\"duplicates\":[\n"
    "{\"Left\":[[0,1],[1,2]],\"Right\":[[2,3],[3,4]]}\n"
    "],\n"
    "\"removed_edges\":[]\n"
    "}\n";

TEST(RecoverPathway2, ChainOfFiveCarbons) { EXPECT_EQ(pathwayOf(carbonChain(5)), CHAIN5_PATHWAY); }

TEST(RecoverPathway2, RemovedBondsAndTheirOrders) {
    // C-C-O: both bonds of single-occurrence kinds; no duplicate, empty remnant.
    std::string text = pathwayOf(moleculeOf({"C", "C", "O"}, {{{0, 1}, 1}, {{1, 2}, 2}}));
    EXPECT_NE(text.find("\"EdgeColours\": [\"single\",\"double\"]\n"), std::string::npos);
    EXPECT_NE(text.find("\"remnant\":[\n{\n\"Vertices\": [],\n\"Edges\": [],\n\"VertexColours\": [],\n"
                        "\"EdgeColours\": []\n}\n"),
              std::string::npos);
    EXPECT_NE(text.find("\"duplicates\":[\n\n],\n"), std::string::npos);
    // Listed in the order the bond-kind census yields them: both, each once.
    const size_t removed = text.find("\"removed_edges\":[");
    ASSERT_NE(removed, std::string::npos);
    const std::string list = text.substr(removed);
    EXPECT_TRUE(list == "\"removed_edges\":[[0,1],[1,2]]\n}\n" || list == "\"removed_edges\":[[1,2],[0,1]]\n}\n") << list;
}

TEST(RecoverPathway2, OrderWordsDifferBetweenInputAndRemnant) {
    // Aromatic ring bonds (4) and a bond of order 6 to a side atom, which is
    // taken out as the only one of its kind.
    std::string text = pathwayOf(moleculeOf(
        {"C", "C", "C", "C", "C", "C", "C"},
        {{{0, 1}, 4}, {{1, 2}, 4}, {{2, 3}, 4}, {{3, 4}, 4}, {{4, 5}, 4}, {{5, 0}, 4}, {{0, 6}, 6}}));
    EXPECT_NE(text.find("\"Edges\": [[0,1],[0,5],[0,6],[1,2],[2,3],[3,4],[4,5]],\n"), std::string::npos);
    EXPECT_NE(text.find("\"EdgeColours\": [\"4\",\"4\",\"6\",\"4\",\"4\",\"4\",\"4\"]\n"), std::string::npos);
    const size_t remnant = text.find("\"remnant\"");
    ASSERT_NE(remnant, std::string::npos);
    const size_t colours = text.find("\"EdgeColours\": [", remnant);
    const std::string remnantColours = text.substr(colours, text.find("]\n", colours) - colours);
    EXPECT_NE(remnantColours.find("\"quadruple\""), std::string::npos);
    EXPECT_EQ(remnantColours.find("\"4\""), std::string::npos);
    EXPECT_NE(text.find("\"removed_edges\":[[0,6]]\n"), std::string::npos);
}

TEST(RecoverPathwayNegative, SameFileForPositiveIds) {
    pathwayOf(carbonChain(9));
    EXPECT_EQ(rewritten(recoverPathway2), rewritten(recoverPathwayNegative));
    EXPECT_NE(rewritten(recoverPathway2).find("},\n{\"Left\""), std::string::npos);  // two steps
}

TEST(RecoverPathway2, NoBestRecordWritesNoStepAndTheWholeGraph) {
    pathwayOf(carbonChain(5));
    minAssemblyPath = nullptr;
    std::string text = rewritten(recoverPathway2);
    EXPECT_NE(text.find("\"duplicates\":[\n\n],\n"), std::string::npos);
    EXPECT_NE(text.find("\"remnant\":[\n{\n\"Vertices\": [0,1,2,3,4],\n"), std::string::npos);
}

TEST(RecoverPathway2, PositionsOutsideTheTablesReadAsEmptyMasks) {
    pathwayOf(carbonChain(5));
    assemblyPath root, step;
    step.key = {1};
    step.left = 99;  // class 1 holds three masks
    step.right = 1;
    step.parent = &root;
    minAssemblyPath = &step;
    std::string text = rewritten(recoverPathway2);
    EXPECT_NE(text.find("{\"Left\":[],\"Right\":[[0,1],[1,2]]}"), std::string::npos);
    step.key = {42};  // no such class
    text = rewritten(recoverPathway2);
    EXPECT_NE(text.find("{\"Left\":[],\"Right\":[]}"), std::string::npos);
    minAssemblyPath = nullptr;
}

TEST(RecoverPathway2, UnwritableFileIsSkipped) {
    pathwayOf(carbonChain(5));
    moleculeName = "no/such/folder/Pathway";
    recoverPathway2(removedEdges);
    std::ifstream in(moleculeName);
    EXPECT_FALSE(in.is_open());
}

// Every step's masks of the last search from its kept road, read as the
// crystal approximation's writer reads ids (kept_road_check.h), and the
// places of the canoniser's pathway tables (canonical_tables_check.h).
void expectTheRoadAnswersEveryStep(const std::string& name) {
    const auto entryOf = [](const edgeMask& mask) {
        const auto found = lightMaskHashPrint.find(mask);
        return found == lightMaskHashPrint.end() ? nullptr : &found->second;
    };
    const classSlots slotOf{idIndexing::magnitudeFromOne};
    const lightKeyPrintTable noClasses;
    const lightMaskPrintTable noMasks;
    expectKeptRoadAnswersEveryStep(bestPathRecords(), lightKeyPrint.size() + 1, bestRoad, lightKeyPrint,
                                   lightMaskHashPrint, noClasses, noMasks, slotOf, entryOf, name);
    expectEveryMaskHasAPlaceOfItsOwn(lightKeyPrint, lightMaskHashPrint, slotOf, name);
}

struct recordingSearch {
    const char* name;
    void (*search)(molGraph&, std::ostream&);
};

class KeptRoad : public testing::TestWithParam<recordingSearch> {};

TEST_P(KeptRoad, AnswersEveryStep) {
    const recordingSearch& s = GetParam();
    std::vector<std::pair<std::string, molGraph>> molecules = {{"chain of 9", carbonChain(9)},
                                                               {"chain of 16", carbonChain(16)},
                                                               {"ring of 12", carbonRing(12)}};
    // Every 10th molecule of gdb17_200 (16 to 19 bonds), where they are.
    for (const auto& [path, file, published] : referenceSample(std::string(VELTRIX_MOLECULES_DIR) + "/gdb17_200", 10))
        molecules.emplace_back(file, readReferenceMolecule(path, file));
    for (auto& [name, molecule] : molecules) {
        resetSearchState();
        scratchFolder dir;
        moleculeName = dir.file("Pathway");
        std::ostringstream result;
        testing::internal::CaptureStdout();
        s.search(molecule, result);
        testing::internal::GetCapturedStdout();
        expectTheRoadAnswersEveryStep(std::string(s.name) + " " + name);
    }
}

INSTANTIATE_TEST_SUITE_P(RecordingSearches, KeptRoad,
                         testing::Values(recordingSearch{"exact", dagRecursivePrint},
                                         recordingSearch{"crystal", bfaRecursivePrint},
                                         recordingSearch{"memory-saving", memSavingRecursivePrint}),
                         [](const testing::TestParamInfo<recordingSearch>& info) {
                             std::string name = info.param.name;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
