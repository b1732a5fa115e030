// The molfile reader of veltrix-suite. Counts and bond lines are cut by
// column as in the calculator; every atom number is checked against the atom
// block and every bond order must be a non-negative 16-bit value before the
// bond is stored, so a damaged file ends the run with a message instead of a
// write outside the atom list or a bond the preprocessing cannot rebuild.
#include "suite/core/molfile_reader.h"

#include <iostream>
#include <sstream>

#include "calculator/shared/fatal.h"
#include "calculator/shared/molfile_fields.h"

namespace {

// Column offsets of the counts and bond fields.
constexpr size_t ATOMS_FIELD = 0, BONDS_FIELD = 3;
constexpr size_t FIRST_ATOM_FIELD = 0, SECOND_ATOM_FIELD = 3, ORDER_FIELD = 6;
constexpr int HEADER_LINES = 3;

}  // namespace

std::string normalisedBondLine(const std::string& line) {
    std::istringstream words(line);
    std::string word, joined;
    while (words >> word) joined += word + " ";
    return joined + " ";
}

std::string molfileParser(std::ifstream& file, molGraph& graph, std::vector<std::string>& kept,
                          const std::string& sourceName) {
    const std::string title = nextLineOrRefuse(file, sourceName, 1, "its title line");
    kept.push_back(title);
    for (int lineNo = 2; lineNo <= HEADER_LINES; ++lineNo) kept.push_back(nextLineOrRefuse(file, sourceName, lineNo, "its header"));
    const int countsLine = HEADER_LINES + 1;
    const std::string counts = nextLineOrRefuse(file, sourceName, countsLine, "its counts line");
    const int atomCount = molfileField(counts, ATOMS_FIELD, sourceName, countsLine);
    const int bondCount = molfileField(counts, BONDS_FIELD, sourceName, countsLine);
    kept.push_back(counts);
    std::cout << "Detecting " << atomCount << " atoms and " << bondCount << " bonds\n";
    if (atomCount > MAX_ATOMS)
        refuseAtLine(sourceName, countsLine,
                std::to_string(atomCount) + " atoms; at most " + std::to_string(MAX_ATOMS) + " are supported");

    int lineNo = countsLine;
    for (int i = 0; i < atomCount; ++i) {
        ++lineNo;
        const std::string line = nextLineOrRefuse(file, sourceName, lineNo, "its atom block is complete");
        std::istringstream fields(line);
        double x = 0, y = 0, z = 0;
        std::string type;
        // A line whose coordinates do not read gives an atom without a type.
        if (fields >> x >> y >> z) fields >> type;
        coords.push_back(x);
        coords.push_back(y);
        coords.push_back(z);
        graph.addAtom(type);
        kept.push_back(line);
    }
    for (int i = 0; i < bondCount; ++i) {
        ++lineNo;
        const std::string line = nextLineOrRefuse(file, sourceName, lineNo, "its bond block is complete");
        const int p = molfileField(line, FIRST_ATOM_FIELD, sourceName, lineNo);
        const int q = molfileField(line, SECOND_ATOM_FIELD, sourceName, lineNo);
        const int o = molfileField(line, ORDER_FIELD, sourceName, lineNo);
        if (p < 1 || p > atomCount || q < 1 || q > atomCount)
            refuseAtLine(sourceName, lineNo,
                    "the bond names atom " + std::to_string(p < 1 || p > atomCount ? p : q) + " of " +
                        std::to_string(atomCount < 0 ? 0 : atomCount) + " atoms");
        if (o < 0 || o > INT16_MAX)
            refuseAtLine(sourceName, lineNo,
                    "bond order " + std::to_string(o) + " is outside 0.." + std::to_string(INT16_MAX));
        if (graph.atoms[p - 1].bonds.size() >= static_cast<size_t>(MAX_ATOMS) ||
            graph.atoms[q - 1].bonds.size() >= static_cast<size_t>(MAX_ATOMS))
            refuseAtLine(sourceName, lineNo, "an atom has more than " + std::to_string(MAX_ATOMS) + " bonds");
        graph.addBond(p - 1, q - 1, static_cast<int16_t>(o));
        kept.push_back(normalisedBondLine(line));
    }
    graph.printToCout();
    return title;
}
