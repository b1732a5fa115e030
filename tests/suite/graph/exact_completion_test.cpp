// The exact completion of the crystal approximation, called directly: from a
// fresh root set up as the approximation's driver sets it up, it must give
// the exact index; and its enumeration on chains worked by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "suite/core/canonical_ids.h"
#include "suite/core/molfile_reader.h"
#include "suite/core/search_steps.h"
#include "suite/graph/exact_completion.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// The index the completion gives from the root, set up as the crystal
// approximation's drivers do (tables emptied, the clock not restarted), in
// its plain form or its recording twin.
int completionIndex(molGraph molecule, bool print, const scratchFolder& dir) {
    resetSearchState();
    moleculeName = dir.file("pathway");
    std::ostringstream out;
    searchFromRoot(molecule, out, print, false, print ? dagRecAssemblyBFAPrint : dagRecAssemblyBFA);
    return std::stoi(out.str());
}

int exactIndex(molGraph molecule) {
    resetSearchState();
    std::ostringstream out;
    dagRecursive(molecule, out);
    return std::stoi(out.str());
}

molGraph molfileMolecule(const std::string& path) {
    std::ifstream file(path);
    molGraph molecule;
    molfileParser(file, molecule, fluff, path);
    return molecule;
}

TEST(DagRecAssemblyBFA, GivesTheExactIndexOnHandWorkedMolecules) {
    settingsGuard restore;
    scratchFolder dir;
    const struct {
        const char* name;
        molGraph molecule;
        int index;
    } cases[] = {{"chain5", carbonChain(5), 2},
                 {"chain7", carbonChain(7), 3},
                 {"chain9", carbonChain(9), 3},
                 {"ring6", carbonRing(6), 3},
                 {"aromatic", molfileMolecule(testData("suite/search/aromatic_ring_with_type6.mol")), 4},
                 {"c_c_o", molfileMolecule(testData("suite/search/c_c_o.mol")), 1}};
    for (const auto& c : cases) {
        for (bool print : {false, true}) EXPECT_EQ(completionIndex(c.molecule, print, dir), c.index) << c.name;
        EXPECT_EQ(exactIndex(c.molecule), c.index) << c.name;
    }
}

// Every tenth molecule of the reference folders against its published index.
TEST(DagRecAssemblyBFA, GivesThePublishedIndexOnReferenceMolecules) {
    settingsGuard restore;
    scratchFolder dir;
    int checked = 0;
    for (const char* folder : {"gdb13_1201", "gdb17_200"}) {
        const std::string base = std::string(VELTRIX_MOLECULES_DIR) + "/" + folder + "/";
        std::ifstream index(base + "ma-index.csv");
        std::string line;
        std::getline(index, line);  // header
        for (int row = 0; std::getline(index, line); ++row) {
            if (row % 10 != 0) continue;
            const std::string file = line.substr(0, line.find(','));
            const int published = std::stoi(line.substr(line.find(',') + 1));
            const bool print = row % 20 == 0;
            EXPECT_EQ(completionIndex(molfileMolecule(base + file), print, dir), published) << folder << "/" << file;
            ++checked;
        }
    }
    if (checked == 0) GTEST_SKIP() << "reference molecules not found under " << VELTRIX_MOLECULES_DIR;
}

// Fragment 0 carries a negative id (as the breadth-first growth hands out):
// it counts as no id, so the enumeration is not cut at the 3-bond level,
// whose ids are positive, and goes on to 4 bonds.
TEST(DagRecEnum3, NegativeIdOfFragmentZeroDoesNotCut) {
    useAsSearchGraph(carbonChain(10));
    edgeMask kept = maskOf({0, 1});
    ASSERT_LT(canoniseNegative(kept), 0);
    lightAssemblyState state;
    state.fragments = {kept, maskOf({2, 3, 4, 5, 6, 7, 8})};
    std::vector<std::map<int, lightSet>> levels;
    std::vector<std::vector<edgeMask>> coverage;
    EXPECT_EQ(dagRecEnum3(state, levels, false, coverage), 4);
    EXPECT_EQ(levels.size(), 3u);
    EXPECT_EQ(coverage.size(), 3u);
}

// No two coexisting 2-bond occurrences: the fragments are narrowed to
// nothing and the enumeration ends at its first level.
TEST(DagRecEnum3, StateWithoutACoexistingPairIsNarrowedToNothing) {
    useAsSearchGraph(carbonChain(7));
    lightAssemblyState state;
    state.fragments = {maskOf({0, 1, 2})};
    std::vector<std::map<int, lightSet>> levels;
    std::vector<std::vector<edgeMask>> coverage;
    EXPECT_EQ(dagRecEnum3(state, levels, true, coverage), 2);
    EXPECT_EQ(state.fragments, (std::vector<edgeMask>{edgeMask()}));
}

}  // namespace
