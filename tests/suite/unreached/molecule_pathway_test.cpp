// The molecule-fragment pathway writer, its molfile writer, the
// adjacency-list reader and the battery setter, called directly. The step
// and fragment files are written in a scratch folder made the working
// directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calculator/shared/option_table.h"
#include "suite/core/canonical_ids.h"
#include "suite/core/option_setters.h"
#include "suite/core/pathway_writer.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_state.h"
#include "suite/unreached/molecule_pathway.h"
#include "tests/suite/core/test_support.h"

using namespace suitetest;

namespace {

// Follows the atom and bond counts on every expected counts line, so the cases below spell out
// only the two counts, as in "5  4" for five atoms and four bonds.
const char* const COUNTS_TAIL = "  0  0  0  0  0  0  0  0999 V2000\n";
// Follows the atom type on every expected atom line; the type comes right after the three
// coordinate fields and one space.
const char* const ATOM_TAIL = "   0  0  0  0  0  0  0  0  0  0  0  0\n";
// Follows the first atom, the second atom and the order on every expected bond line.
const char* const BOND_TAIL = "  0  0  0  0\n";

// An atom line at the origin.
std::string originAtom(const std::string& type) {
    // Each coordinate takes a field ten characters wide with four decimals, so zero is written as
    // "    0.0000".
    return "    0.0000    0.0000    0.0000 " + type + ATOM_TAIL;
}

// The bonds of every atom as (neighbour, order), in stored order.
using bondTable = std::vector<std::vector<std::pair<int, int>>>;

// Flattens each atom's bonds into plain pairs, so whole graphs compare with EXPECT_EQ and a
// mismatch prints readably; the comparison also checks the order in which the bonds were stored.
bondTable bondsOf(const molGraph& g) {
    bondTable table;
    for (const atom& a : g.atoms) {
        table.emplace_back();
        for (const bond& b : a.bonds) table.back().emplace_back(b.neighbour, b.order);
    }
    return table;
}

// The atom types in atom order, for the same kind of comparison.
std::vector<std::string> typesOf(const molGraph& g) {
    std::vector<std::string> types;
    for (const atom& a : g.atoms) types.push_back(a.type);
    return types;
}

// ---------------------------------------------------------------------------
// molfilePrinter

// C0-C1, C0=O2, O2-C3, C3-N4: the bond between atoms 0 and 2 is double and
// comes first in the edge list.
molGraph fiveAtoms() {
    return moleculeOf({"C", "C", "O", "C", "N"}, {{{0, 2}, 2}, {{0, 1}, 1}, {{2, 3}, 1}, {{3, 4}, 1}});
}

// The bond block the five-atom graph gives in every case. Atom numbers count from 1, each bond
// appears once in edge-list order with its order third, and the block ends with M  END.
const char* const FIVE_ATOM_BONDS =
    "  1  3  2  0  0  0  0\n"
    "  1  2  1  0  0  0  0\n"
    "  3  4  1  0  0  0  0\n"
    "  4  5  1  0  0  0  0\n"
    "M  END\n";

// One printer case. coordinates holds x, y, z for atom 0, then for atom 1, and so on; header lists
// the lines handed to the printer; expected is the whole file.
struct molfileCase {
    const char* name;
    std::vector<double> coordinates;
    std::vector<std::string> header;
    std::string expected;
};

const std::vector<std::string> THREE_LINES = {"fiveAtoms", "  veltrix-suite", "a comment"};

std::vector<molfileCase> molfileCases() {
    const std::string headerBlock = "fiveAtoms\n  veltrix-suite\na comment\n";
    // The counts line for five atoms and four bonds.
    const std::string counts = std::string("5  4") + COUNTS_TAIL;
    // In EveryCoordinate, -1.23456 rounds to -1.2346 and 0.00004 to 0.0000, and -12345.6789 needs
    // eleven characters, so it overruns its field rather than being cut. A header of fewer than
    // three lines is padded with empty lines.
    return {
        {"EveryCoordinate",
         {1.5, -2, 0, 2.25, -0.5, 10.125, -1.23456, 100.5, 0.00004, 0, 0, 1, -12345.6789, 0, 0},
         THREE_LINES,
         headerBlock + counts +
             "    1.5000   -2.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
             "    2.2500   -0.5000   10.1250 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
             "   -1.2346  100.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
             "    0.0000    0.0000    1.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
             "-12345.6789    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n" +
             FIVE_ATOM_BONDS},
        // Coordinates for the first atom and a third of the second: the rest
        // are written as zeros.
        {"ShortCoordinates",
         {1.5, -2, 0, 3.25},
         THREE_LINES,
         headerBlock + counts + "    1.5000   -2.0000    0.0000 C" + ATOM_TAIL + "    3.2500    0.0000    0.0000 C" +
             ATOM_TAIL + originAtom("O") + originAtom("C") + originAtom("N") + FIVE_ATOM_BONDS},
        {"NoCoordinates",
         {},
         THREE_LINES,
         headerBlock + counts + originAtom("C") + originAtom("C") + originAtom("O") + originAtom("C") +
             originAtom("N") + FIVE_ATOM_BONDS},
        {"OneHeaderLine",
         {},
         {"only"},
         "only\n\n\n" + counts + originAtom("C") + originAtom("C") + originAtom("O") + originAtom("C") +
             originAtom("N") + FIVE_ATOM_BONDS},
        {"NoHeader",
         {},
         {},
         "\n\n\n" + counts + originAtom("C") + originAtom("C") + originAtom("O") + originAtom("C") +
             originAtom("N") + FIVE_ATOM_BONDS},
        // The molfile reader keeps every line of the input in its list; only
        // the first three head the file.
        {"LongerHeader",
         {},
         {"one", "two", "three", "5  4  0  0  0  0  0  0  0  0999 V2000", "M  END"},
         "one\ntwo\nthree\n" + counts + originAtom("C") + originAtom("C") + originAtom("O") + originAtom("C") +
             originAtom("N") + FIVE_ATOM_BONDS},
    };
}

class MolfilePrinterCase : public testing::TestWithParam<molfileCase> {};

TEST_P(MolfilePrinterCase, WritesTheV2000Layout) {
    const molfileCase& c = GetParam();
    // The printer reads atom positions from the shared coords, not from the graph, so each case
    // sets coords, and keep guards the value the other tests see.
    restoreOnExit keep(coords);
    coords = c.coordinates;
    scratchFolder dir;
    molGraph graph = fiveAtoms();
    std::vector<std::string> header = c.header;
    {
        std::ofstream out(dir.file("fiveAtoms.mol"));
        molfilePrinter(out, graph, header);
    }
    // The inner block has closed the stream, so everything written has reached the file before it
    // is read back.
    EXPECT_EQ(readFile(dir.file("fiveAtoms.mol")), c.expected);
}

INSTANTIATE_TEST_SUITE_P(MolfilePrinter, MolfilePrinterCase, testing::ValuesIn(molfileCases()), caseName());

TEST(MolfilePrinter, EmptyGraphAndWideOrders) {
    restoreOnExit keep(coords);
    coords.clear();
    scratchFolder dir;
    std::vector<std::string> header = {"a", "b", "c"};
    molGraph empty;
    // The orders -1 and 300 are written as given: -1 fills its three-wide field as " -1", and 300
    // fills it with no space, running into the second atom number as "  2  3300".
    molGraph wide = moleculeOf({"C", "C", "C"}, {{{0, 1}, -1}, {{1, 2}, 300}});
    {
        std::ofstream out(dir.file("empty.mol"));
        molfilePrinter(out, empty, header);
        std::ofstream wideOut(dir.file("wide.mol"));
        molfilePrinter(wideOut, wide, header);
    }
    // An empty graph gives counts of zero and goes straight from the counts line to M  END.
    EXPECT_EQ(readFile(dir.file("empty.mol")), std::string("a\nb\nc\n0  0") + COUNTS_TAIL + "M  END\n");
    EXPECT_EQ(readFile(dir.file("wide.mol")), std::string("a\nb\nc\n3  2") + COUNTS_TAIL + originAtom("C") +
                                                  originAtom("C") + originAtom("C") + "  1  2 -1" + BOND_TAIL +
                                                  "  2  3300" + BOND_TAIL + "M  END\n");
}

TEST(MolfilePrinter, LeavesTheStreamFormatAsItWas) {
    restoreOnExit keep(coords);
    coords = {1, 2, 3};
    scratchFolder dir;
    // Three empty header lines.
    std::vector<std::string> header = {"", "", ""};
    molGraph one = moleculeOf({"C"}, {});
    {
        std::ofstream out(dir.file("one.mol"));
        molfilePrinter(out, one, header);
        // Written after the printer returns. Reading "2.5" rather than "2.5000" shows the printer
        // left the stream's notation and precision at their earlier settings.
        out << 2.5 << "\n";
    }
    const std::string text = readFile(dir.file("one.mol"));
    EXPECT_EQ(text.substr(text.size() - 4), "2.5\n");
}

// ---------------------------------------------------------------------------
// graphParser

struct parseCase {
    // The whole text of the file the parser reads.
    const char* name;
    const char* text;
    // The expected types, bonds per atom and bond count after parsing.
    std::vector<std::string> types;
    bondTable bonds;
    int bondCount;
};

// The format is a first line whose leading number is the atom count, then one line per atom giving
// its type and pairs of 0-based neighbour and order; each pair adds the bond at both atoms. A pair
// whose neighbour is below zero or past the last atom is dropped while the line goes on. A lone
// neighbour with no order is dropped. Atoms whose line is missing or blank keep the type C, and no
// line after the last atom's is read.
const parseCase PARSE_CASES[] = {
    {"OneBond", "2\nC 1 1\nO\n", {"C", "O"}, {{{1, 1}}, {{0, 1}}}, 1},
    // The format lists every bond once; listed at both ends it is stored and
    // counted twice.
    {"BondListedAtBothEnds", "2\nC 1 1\nO 0 1\n", {"C", "O"}, {{{1, 1}, {1, 1}}, {{0, 1}, {0, 1}}}, 2},
    {"RestOfFirstLineSkipped", "2 atoms follow\nC 1 1\nO\n", {"C", "O"}, {{{1, 1}}, {{0, 1}}}, 1},
    {"SeveralPairs", "3\nN 1 2 2 1\nC\nC 1 3\n", {"N", "C", "C"},
     {{{1, 2}, {2, 1}}, {{0, 2}, {2, 3}}, {{0, 1}, {1, 3}}}, 3},
    {"NeighbourWithoutOrder", "3\nC 1 2 2\nO\nN\n", {"C", "O", "N"}, {{{1, 2}}, {{0, 2}}, {}}, 1},
    {"OrderNotANumber", "2\nC 1 x\nO\n", {"C", "O"}, {{}, {}}, 0},
    // The first word that is no number ends the line.
    {"PairsAfterAFailedOneIgnored", "3\nC 1 x 2 1\nO\nN\n", {"C", "O", "N"}, {{}, {}, {}}, 0},
    {"NegativeNeighbourSkipped", "2\nC -1 1 1 2\nO\n", {"C", "O"}, {{{1, 2}}, {{0, 2}}}, 1},
    {"NeighbourPastTheLastAtomSkipped", "2\nC 2 1 1 3\nO 7 1\n", {"C", "O"}, {{{1, 3}}, {{0, 3}}}, 1},
    {"FewerAtomLines", "3\nO 1 1\n", {"O", "C", "C"}, {{{1, 1}}, {{0, 1}}, {}}, 1},
    {"BlankAtomLineKeepsC", "2\n\nO 0 1\n", {"C", "O"}, {{{1, 1}}, {{0, 1}}}, 1},
    {"LinesPastTheAtomsIgnored", "1\nS\nC 0 1\n", {"S"}, {{}}, 0},
    {"EmptyFile", "", {}, {}, 0},
};

// Test listings show the case's name, not its bytes.
void PrintTo(const parseCase& c, std::ostream* out) { *out << c.name; }

class GraphParserCase : public testing::TestWithParam<parseCase> {};

TEST_P(GraphParserCase, ReadsTheAdjacencyList) {
    const parseCase& c = GetParam();
    scratchFolder dir;
    // The temporary stream is flushed and closed at the end of this statement, before the file is
    // opened for reading below.
    std::ofstream(dir.file("graph")) << c.text;
    std::ifstream in(dir.file("graph"));
    molGraph g;
    // g starts empty, so everything checked comes from the parser.
    graphParser(g, in);
    EXPECT_EQ(typesOf(g), c.types);
    EXPECT_EQ(bondsOf(g), c.bonds);
    EXPECT_EQ(g.bondCount, c.bondCount);
}

INSTANTIATE_TEST_SUITE_P(GraphParser, GraphParserCase, testing::ValuesIn(PARSE_CASES), caseName());

// ---------------------------------------------------------------------------
// owBattery

TEST(OwBattery, SetsIsBatteryFromTheNumber) {
    // owBattery writes the shared isBattery flag, which keep guards for the other tests.
    restoreOnExit keep(isBattery);
    // The value is read as a leading integer, the way std::stoi reads it. Leading space is
    // skipped, and reading stops at the first character that cannot continue the number, so "0x1"
    // reads 0 and "5 batteries" reads 5. Any nonzero number, negative ones too, sets true.
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"-3", true}, {" 2", true},
                                                  {"0x1", false}, {"5 batteries", true}};
    for (const auto& [text, expected] : cases) {
        // Starting from the opposite value shows that each call really wrote the flag.
        isBattery = !expected;
        std::string value = text;
        owBattery(value);
        EXPECT_EQ(isBattery, expected) << text;
    }
}

TEST(OwBattery, NoNumberThrowsTheConversionError) {
    restoreOnExit keep(isBattery);
    std::string word = "yes";
    std::string huge = "99999999999";
    // With no leading digits the conversion throws std::invalid_argument, and a number too large
    // for an int throws std::out_of_range; owBattery lets both escape.
    EXPECT_THROW(owBattery(word), std::invalid_argument);
    EXPECT_THROW(owBattery(huge), std::out_of_range);
}

TEST(OwBattery, NoOptionKeyReachesIt) {
    restoreOnExit keep(fptrTable);
    fptrTable.clear();
    // The table starts empty, so only the entries fillFptrTable adds are checked.
    fillFptrTable();
    // No option key maps to owBattery, so it is reached only by a direct call.
    for (const auto& [key, setter] : fptrTable) EXPECT_NE(setter, &owBattery) << key;
}

// ---------------------------------------------------------------------------
// recoverPathway

// Every case runs in its own scratch folder as working directory; the
// records it files are freed when it ends.
class RecoverPathway : public testing::Test {
protected:
    void SetUp() override {
        // Each case starts from cleared search tables and no rebuilt pathway, whatever an earlier
        // case left behind.
        resetSearchState();
        minAssemblyPathway.clear();
    }
    void TearDown() override {
        // Empties both pathAssemblyMap and unlinkedPathRecords, taking every record a case filed.
        clearPathMap();
        minAssemblyPathway.clear();
    }

    // The tables as a recording search sets them up for `molecule`, with the
    // root record as the best one: a search that never improved on the root.
    assemblyPath* rootOnly(molGraph molecule) {
        prepareSearch(molecule, true);
        return fileRoot();
    }

    // The root record of the installed search graph, filed and made the best.
    assemblyPath* fileRoot() {
        lightAssemblyState root = rootState();
        auto* record = new assemblyPath;
        // Keyed by the root state's hashfPrint; its other fields keep the values a new
        // assemblyPath has.
        record->key = root.hashfPrint();
        // Filing the record lets clearPathMap free it in TearDown.
        pathAssemblyMap.insert(apWrapper{record});
        // recoverPathway starts from minAssemblyPath and follows parent links back to the root, so
        // the record set here last becomes the end of the pathway.
        minAssemblyPath = record;
        return record;
    }

    // A record after `parent`, filed and made the best one.
    assemblyPath* stepAfter(assemblyPath* parent, std::vector<int> key, int savings, uint32_t left = 1,
                            uint32_t right = 2) {
        auto* record = new assemblyPath;
        record->key = std::move(key);
        record->savings = savings;
        record->left = left;
        record->right = right;
        record->parent = parent;
        // The map holds one record per key; a test must give every record
        // its own key (one it cannot file is still freed at the end).
        if (!pathAssemblyMap.insert(apWrapper{record}).second) {
            ADD_FAILURE() << "a record of this key is already filed";
            unlinkedPathRecords.push_back(record);
        }
        minAssemblyPath = record;
        return record;
    }

    // recoverPathway's console output.
    std::string recover() {
        // The console text is captured so it can be compared and does not mix into the test
        // output.
        testing::internal::CaptureStdout();
        recoverPathway(header);
        return testing::internal::GetCapturedStdout();
    }

    std::string here(const std::string& name) const { return dir.file(name); }

    settingsGuard settings;
    // The cases set the shared coords and totalBonds, and kept covers both for the other tests.
    restoreOnExit kept{coords, totalBonds};
    // The third header line is empty, which is why every expected molfile here begins "molecule\n
    // veltrix-suite\n\n".
    std::vector<std::string> header = {"molecule", "  veltrix-suite", ""};
    scratchFolder dir;
    // Declared after dir, so the folder exists by the time it becomes the working directory, and
    // every Fragment file lands in it.
    workingDirectory inDir{dir.path};
};

TEST_F(RecoverPathway, NoBestRecordPrintsAndWritesNothing) {
    // A stale rebuilt state with no best record filed. recoverPathway still empties
    // minAssemblyPathway, but it prints and writes nothing.
    minAssemblyPathway.push_back(reconstructedState{{carbonChain(2)}, 1});
    EXPECT_EQ(recover(), "");
    EXPECT_TRUE(minAssemblyPathway.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST_F(RecoverPathway, RootOnlyIsTheWholeTargetMolecule) {
    // x, y, z for the four atoms of the chain, in atom order.
    coords = {0, 0, 0, 1.25, 0, 0, 2.5, 0.75, 0, 3.75, 0.75, -0.5};
    rootOnly(carbonChain(4));
    recover();
    ASSERT_EQ(minAssemblyPathway.size(), 1u);
    // A step's index is totalBonds - 1 - |savings|, so three bonds and the root's zero savings
    // give 3 - 1 - 0 = 2.
    EXPECT_EQ(minAssemblyPathway[0].assemblyIndex, 2);
    ASSERT_EQ(minAssemblyPathway[0].fragments.size(), 1u);
    EXPECT_EQ(bondsOf(minAssemblyPathway[0].fragments[0]), bondsOf(targetMolecule));
    // Each step j gets one Fragment_j file giving its index and fragment count, and each fragment
    // k gets one Fragment_j_k.mol.
    EXPECT_EQ(readFile(here("Fragment_0")), "Assembly index so far: 2\nFragments in assembly state: 1\n");
    EXPECT_EQ(readFile(here("Fragment_0_0.mol")),
              std::string("molecule\n  veltrix-suite\n\n4  3") + COUNTS_TAIL +
                  "    0.0000    0.0000    0.0000 C" + ATOM_TAIL + "    1.2500    0.0000    0.0000 C" + ATOM_TAIL +
                  "    2.5000    0.7500    0.0000 C" + ATOM_TAIL + "    3.7500    0.7500   -0.5000 C" + ATOM_TAIL +
                  "  1  2  1" + BOND_TAIL + "  2  3  1" + BOND_TAIL + "  3  4  1" + BOND_TAIL + "M  END\n");
    // Only the root step exists, so there is no second step file and no second fragment file.
    EXPECT_FALSE(fileExists(here("Fragment_1")));
    EXPECT_FALSE(fileExists(here("Fragment_0_1.mol")));
}

TEST_F(RecoverPathway, ConsoleTexts) {
    assemblyPath* root = rootOnly(carbonChain(3));
    // Positions print as unsigned 16-bit numbers, savings as signed.
    stepAfter(root, {5}, -1, 0x10003, 0xFFFF);
    const std::string chain3 =
        "There are 3 atoms in the molecule-graph\n"
        "Atom 1 is of type C and adjacent to atoms 2 with bond order 1, \n"
        "Atom 2 is of type C and adjacent to atoms 1 with bond order 1, 3 with bond order 1, \n"
        "Atom 3 is of type C and adjacent to atoms 2 with bond order 1, \n";
    // Records print from the best back to the root, each as its key, then its positions and
    // savings; the steps then run from the root. With two bonds, the root's index is 2 - 1 - 0 = 1
    // and the next step's is 2 - 1 - |-1| = 0. Key 5 names no class, so that step's only fragment
    // has no atoms.
    EXPECT_EQ(recover(),
              "5 \n"
              "match: 3, duplicate: 65535, sumDupBonds: -1\n"
              "2147483647 \n"
              "match: 0, duplicate: 0, sumDupBonds: 0\n"
              "0th step on the list:\n"
              "Assembly index: 1\n"
              "Fragment 0\n" +
                  chain3 +
                  "------------------\n"
                  "END OF STATE\n"
                  "1th step on the list:\n"
                  "Assembly index: 0\n"
                  "Fragment 0\n"
                  "There are 0 atoms in the molecule-graph\n"
                  "------------------\n"
                  "END OF STATE\n");
}

TEST_F(RecoverPathway, NegatedSavingsGiveTheSameIndex) {
    const int savingsCases[] = {2, -2};
    for (int savings : savingsCases) {
        // The first round's records are cleared so the second round can file its root under the
        // same key.
        clearPathMap();
        assemblyPath* root = rootOnly(carbonChain(5));
        // With four bonds, 4 - 1 - 2 = 1 for either sign of the savings.
        stepAfter(root, {1}, savings);
        recover();
        ASSERT_EQ(minAssemblyPathway.size(), 2u) << savings;
        EXPECT_EQ(minAssemblyPathway[1].assemblyIndex, 1) << savings;
        EXPECT_EQ(readFile(here("Fragment_1")), "Assembly index so far: 1\nFragments in assembly state: 1\n")
            << savings;
    }
}

TEST_F(RecoverPathway, StepNumbersHaveNoLeadingZeros) {
    constexpr int STEPS = 10;
    // With eleven bonds, the root's index is 11 - 1 - 0 = 10, and step s with savings s has index
    // 10 - s.
    assemblyPath* last = rootOnly(carbonChain(12));
    // Distinct keys, none of them a class of the (empty) id tables.
    for (int s = 1; s <= STEPS; ++s) last = stepAfter(last, {s}, s);
    const std::string console = recover();
    ASSERT_EQ(minAssemblyPathway.size(), static_cast<size_t>(STEPS + 1));
    // Step numbers are written plainly, as in "10th", and the last step reaches index 0.
    EXPECT_NE(console.find("\n10th step on the list:\nAssembly index: 0\n"), std::string::npos);
    for (int s = 0; s <= STEPS; ++s) {
        EXPECT_EQ(readFile(here("Fragment_" + std::to_string(s))),
                  "Assembly index so far: " + std::to_string(STEPS - s) + "\nFragments in assembly state: 1\n");
        EXPECT_TRUE(fileExists(here("Fragment_" + std::to_string(s) + "_0.mol"))) << s;
    }
    EXPECT_FALSE(fileExists(here("Fragment_01")));
    EXPECT_FALSE(fileExists(here("Fragment_010")));
    // Key 10 names no class, so the last step's fragment is empty and its molfile has counts of
    // zero.
    EXPECT_EQ(readFile(here("Fragment_10_0.mol")),
              std::string("molecule\n  veltrix-suite\n\n0  0") + COUNTS_TAIL + "M  END\n");
}

// N0-C1, C1=O2, O2-S3 of an order whose low byte is 5: fragments are rebuilt
// from the first mask of their class, atoms numbered in the order the edge
// list meets them, orders cut to their low byte.
TEST_F(RecoverPathway, FragmentsAreRebuiltFromTheirClassMasks) {
    constexpr int16_t WIDE_ORDER = 0x0105;
    molGraph molecule;
    for (const char* t : {"N", "C", "O", "S"}) molecule.addAtom(t);
    molecule.addBond(1, 2, 2);
    molecule.addBond(2, 3, WIDE_ORDER);
    molecule.addBond(0, 3, 1);
    useAsSearchGraph(molecule);
    totalBonds = molecule.bondCount;
    // Edges: 0 = (0,3), 1 = (1,2), 2 = (2,3).
    edgeMask carbonSide = maskOf({1, 2});
    edgeMask nitrogenSide = maskOf({0, 2});
    // canonisePrint gives each mask its class id; the two sides must land in different classes for
    // their fragments to be told apart.
    const int carbonClass = canonisePrint(carbonSide);
    const int nitrogenClass = canonisePrint(nitrogenSide);
    ASSERT_NE(carbonClass, nitrogenClass);
    coords = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};

    assemblyPath* root = fileRoot();
    // One fragment is rebuilt for each entry of the key, six in all, in key order.
    stepAfter(root, {carbonClass, nitrogenClass, NO_CANONICAL_ID, -3, 0, 99}, 1);
    recover();
    ASSERT_EQ(minAssemblyPathway.size(), 2u);
    const std::vector<molGraph>& fragments = minAssemblyPathway[1].fragments;
    ASSERT_EQ(fragments.size(), 6u);
    EXPECT_EQ(typesOf(fragments[0]), (std::vector<std::string>{"C", "O", "S"}));
    // Edges 1 and 2 meet the molecule's atoms 1, 2 and 3, renumbered 0, 1, 2 as C, O, S. The C=O
    // bond keeps order 2, and O-S keeps 5, the low byte of WIDE_ORDER.
    EXPECT_EQ(bondsOf(fragments[0]), (bondTable{{{1, 2}}, {{0, 2}, {2, 5}}, {{1, 5}}}));
    EXPECT_EQ(fragments[0].bondCount, 2);
    // Edge 0 meets the molecule's atoms 0 and 3 first, then edge 2 adds atom 2, so the fragment
    // reads N, S, O, with N-S of order 1 and S-O of order 5.
    EXPECT_EQ(typesOf(fragments[1]), (std::vector<std::string>{"N", "S", "O"}));
    EXPECT_EQ(bondsOf(fragments[1]), (bondTable{{{1, 1}}, {{0, 1}, {2, 5}}, {{1, 5}}}));
    // Ids that name no class: no id, negative, the empty slot 0, past the table.
    for (size_t k = 2; k < fragments.size(); ++k) {
        EXPECT_TRUE(fragments[k].atoms.empty()) << k;
        EXPECT_EQ(fragments[k].bondCount, 0) << k;
    }
    // Three bonds and savings of 1 give 3 - 1 - 1 = 1.
    EXPECT_EQ(readFile(here("Fragment_1")), "Assembly index so far: 1\nFragments in assembly state: 6\n");
    // Coordinates go by the fragment's own atom index: its S (atom 3 of the
    // molecule) takes the coordinates of the molecule's atom 1.
    EXPECT_EQ(readFile(here("Fragment_1_1.mol")),
              std::string("molecule\n  veltrix-suite\n\n3  2") + COUNTS_TAIL + "    0.0000    0.0000    0.0000 N" +
                  ATOM_TAIL + "    1.0000    0.0000    0.0000 S" + ATOM_TAIL + "    2.0000    0.0000    0.0000 O" +
                  ATOM_TAIL + "  1  2  1" + BOND_TAIL + "  2  3  5" + BOND_TAIL + "M  END\n");
}

TEST_F(RecoverPathway, StepsOfARecordingSearch) {
    // The search gets a name under the scratch folder, so any file it writes stays there.
    moleculeName = here("Pathway");
    std::ostringstream result;
    testing::internal::CaptureStdout();
    molGraph chain = carbonChain(9);
    // A recording search on a nine-carbon chain; result receives its index, and its console text
    // is discarded.
    dagRecursivePrint(chain, result);
    testing::internal::GetCapturedStdout();

    std::vector<const assemblyPath*> records;
    // Walking parent links from the best record and inserting each at the front leaves the records
    // root first, in step order.
    for (const assemblyPath* r = minAssemblyPath; r; r = r->parent) records.insert(records.begin(), r);
    // At least a root and two steps, so the loop below checks more than the root.
    ASSERT_GE(records.size(), 3u);
    const std::string console = recover();

    ASSERT_EQ(minAssemblyPathway.size(), records.size());
    // The index the search reported is that of the last rebuilt step.
    EXPECT_EQ(std::to_string(minAssemblyPathway.back().assemblyIndex) + "\n", result.str());
    for (size_t j = 0; j < records.size(); ++j) {
        const reconstructedState& step = minAssemblyPathway[j];
        const int index = totalBonds - 1 - std::abs(records[j]->savings);
        // The root step is the whole molecule as one fragment; every later step has one fragment
        // per entry of its key.
        const size_t fragmentCount = j == 0 ? 1 : records[j]->key.size();
        EXPECT_EQ(step.assemblyIndex, index) << j;
        ASSERT_EQ(step.fragments.size(), fragmentCount) << j;
        EXPECT_EQ(readFile(here("Fragment_" + std::to_string(j))),
                  "Assembly index so far: " + std::to_string(index) +
                      "\nFragments in assembly state: " + std::to_string(fragmentCount) + "\n");
        EXPECT_NE(console.find(std::to_string(j) + "th step on the list:\nAssembly index: " + std::to_string(index) +
                               "\n"),
                  std::string::npos)
            << j;
        for (size_t k = 0; k < fragmentCount; ++k) {
            // Every piece of a chain is a chain of carbons.
            const molGraph& fragment = step.fragments[k];
            // Each fragment is a path, so it has one more atom than it has bonds.
            EXPECT_EQ(fragment.atoms.size(), static_cast<size_t>(fragment.bondCount) + 1) << j << " " << k;
            for (const atom& a : fragment.atoms) EXPECT_EQ(a.type, "C");
            const std::string mol = readFile(here("Fragment_" + std::to_string(j) + "_" + std::to_string(k) + ".mol"));
            // Only the header and the counts line are compared, up to V2000, because atom
            // positions depend on the fragment.
            EXPECT_EQ(mol.substr(0, mol.find(" V2000")),
                      "molecule\n  veltrix-suite\n\n" + std::to_string(fragment.atoms.size()) + "  " +
                          std::to_string(fragment.bondCount) + "  0  0  0  0  0  0  0  0999")
                << j << " " << k;
        }
    }
    // The root keeps all eight bonds of the nine-carbon chain.
    EXPECT_EQ(minAssemblyPathway[0].fragments[0].bondCount, 8);
    // Each later step's kept copy is a duplicate of two or more bonds.
    for (size_t j = 1; j < records.size(); ++j) EXPECT_GE(minAssemblyPathway[j].fragments[0].bondCount, 2);
}

// The JSON pathway writer leaves no rebuilt states of an earlier pathway.
TEST_F(RecoverPathway, TheJsonWriterEmptiesTheRebuiltStates) {
    // recover first fills minAssemblyPathway with the single root step.
    rootOnly(carbonChain(4));
    recover();
    ASSERT_EQ(minAssemblyPathway.size(), 1u);
    moleculeName = here("Pathway");
    // The JSON writer gets a name under the scratch folder and must leave minAssemblyPathway
    // empty.
    recoverPathway2(removedEdges);
    EXPECT_TRUE(minAssemblyPathway.empty());
}

}  // namespace
