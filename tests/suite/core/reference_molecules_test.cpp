// Properties every reference molecule must show in the suite's core: the
// preprocessing keeps or lists every bond, and a molecule and a renumbered
// copy of it get one canonical id in both id spaces.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "suite/core/canonical_ids.h"
#include "suite/core/molfile_reader.h"
#include "suite/core/preprocessing.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// Collects the paths of the entries whose names end in ".mol" and are longer than that suffix. A
// missing folder gives an empty list, which makes each test skip. Sorting fixes the order, since
// readdir returns entries in no set order.
std::vector<std::string> referenceMolfiles(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".mol") names.push_back(folder + "/" + name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Parses as the suite does while capturing stdout and discarding it, so the parser's console lines
// stay out of the test log; the lines gathered in `kept` are not used.
molGraph readQuietly(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> kept;
    molGraph g;
    ::testing::internal::CaptureStdout();
    molfileParser(file, g, kept, path);
    ::testing::internal::GetCapturedStdout();
    return g;
}

// The molecule followed by a copy whose atoms are numbered in reverse and
// whose bonds are added in reverse order.
molGraph withReversedCopy(const molGraph& g) {
    molGraph both = g;
    const int n = static_cast<int>(g.atoms.size());
    // Copy atom n + (n - 1 - i) takes the type of atom i; for n = 3, atoms 0, 1, 2 map to 5, 4, 3.
    for (int i = n - 1; i >= 0; --i) both.addAtom(g.atoms[i].type);
    // The edge list is taken from a temporary copy, so the const input is never called on.
    std::vector<edgeTriple> edges = molGraph(g).writeEdgeList();
    std::reverse(edges.begin(), edges.end());
    for (const edgeTriple& e : edges)
        both.addBond(n + (n - 1 - e.second), n + (n - 1 - e.first), g.atoms[e.first].bonds[e.third].order);
    return both;
}

class SuiteReferenceMolecules : public ::testing::TestWithParam<const char*> {
protected:
    std::vector<std::string> files() const {
        return referenceMolfiles(std::string(VELTRIX_MOLECULES_DIR) + "/" + GetParam());
    }
};

TEST_P(SuiteReferenceMolecules, PreprocessingKeepsOrListsEveryBond) {
    const std::vector<std::string> files = this->files();
    if (files.empty()) GTEST_SKIP() << "reference molecules not found";
    for (const std::string& path : files) {
        molGraph g = readQuietly(path);
        std::vector<edgeTriple> removed;
        molGraph search = preprocessWriteback(g, removed);
        EXPECT_EQ(search.atoms.size(), g.atoms.size()) << path;
        // Every input bond is either kept in the search graph or listed in `removed`, so the two
        // counts sum to the input's count.
        EXPECT_EQ(search.bondCount + static_cast<int>(removed.size()), g.bondCount) << path;
        // The kept bonds are the input's edge list less the removed ones, in order.
        std::vector<std::pair<int, int>> expected;
        for (const edgeTriple& e : g.writeEdgeList()) {
            // A bond counts as removed only when all three fields match.
            const bool gone = std::any_of(removed.begin(), removed.end(), [&](const edgeTriple& r) {
                return r.first == e.first && r.second == e.second && r.third == e.third;
            });
            if (!gone) expected.emplace_back(e.first, e.second);
        }
        EXPECT_EQ(edgePairs(search), expected) << path;
    }
}

TEST_P(SuiteReferenceMolecules, RenumberedCopyHasTheSameId) {
    const std::vector<std::string> files = this->files();
    if (files.empty()) GTEST_SKIP() << "reference molecules not found";
    for (const std::string& path : files) {
        molGraph g = readQuietly(path);
        useAsSearchGraph(withReversedCopy(g));
        edgeMask original, copy;
        for (size_t k = 0; k < univEdgeList.size(); ++k)
            (univEdgeList[k].first < static_cast<int>(g.atoms.size()) ? original : copy).set(k);
        // Masks of unequal size could not share an id.
        ASSERT_EQ(original.count(), copy.count()) << path;
        const int plain = canonise(original);
        EXPECT_EQ(canonise(copy), plain) << path;
        const int print = canonisePrint(original);
        EXPECT_EQ(canonisePrint(copy), print) << path;
        EXPECT_EQ(lightMaskHashPrint.at(copy).second, 2) << path;
    }
}

// Each folder name becomes one parameter, appended to VELTRIX_MOLECULES_DIR.
INSTANTIATE_TEST_SUITE_P(Folders, SuiteReferenceMolecules, ::testing::Values("gdb13_1201", "gdb17_200"));

}  // namespace
