// Fixed-column molfile fields and the block skeleton. Every atom number is
// checked against the atom block and every order and bond list against the
// 16-bit fields that store them before a bond is added, so a damaged file
// ends the run with a message instead of a write outside the atom list or a
// silently truncated order.
#include "calculator/shared/molfile_fields.h"

#include <cstdint>
#include <iostream>
#include <sstream>

#include "calculator/shared/run/fatal.h"
#include "calculator/shared/whole_number.h"

namespace {

// Counts and bond fields are three characters wide.
constexpr size_t FIELD_WIDTH = 3;
// Column offsets of the counts and bond fields.
constexpr size_t ATOMS_FIELD = 0, BONDS_FIELD = 3;
constexpr size_t FIRST_ATOM_FIELD = 0, SECOND_ATOM_FIELD = 3, ORDER_FIELD = 6;
constexpr int HEADER_LINES = 3;
// The version mark of a counts line that this reader cannot read.
const char* const V3000_MARK = "V3000";

}  // namespace

int molfileField(const std::string& line, size_t offset, const std::string& sourceName, int lineNo) {
    if (line.size() < offset)
        refuseAtLine(sourceName, lineNo, "the line is too short for the field at column " + std::to_string(offset + 1));
    const std::string field = line.substr(offset, FIELD_WIDTH);
    // The fields are right-aligned and padded with blanks; anything else
    // beside the digits ("2x", "1 2", a NUL byte) means the line is not what
    // its columns say, and reading the leading digits would drop or misplace
    // atoms and bonds.
    long value = 0;
    if (!wholeNumber(field, value))
        refuseAtLine(sourceName, lineNo, quotedInput(field) + " at column " + std::to_string(offset + 1) + " is not a number");
    return static_cast<int>(value);
}

molfileText readMolfileBlocks(std::istream& file, molGraph& graph, const std::string& sourceName) {
    molfileText text;
    text.header.push_back(nextLineOrRefuse(file, sourceName, 1, "its title line"));
    for (int lineNo = 2; lineNo <= HEADER_LINES; ++lineNo)
        text.header.push_back(nextLineOrRefuse(file, sourceName, lineNo, "its header"));
    const int countsLine = HEADER_LINES + 1;
    text.counts = nextLineOrRefuse(file, sourceName, countsLine, "its counts line");
    // A V3000 file keeps its atoms and bonds in blocks of its own and zeros in
    // the counts: read as V2000 it would be an empty molecule.
    if (text.counts.find(V3000_MARK) != std::string::npos)
        refuseAtLine(sourceName, countsLine, "a V3000 molfile; only V2000 molfiles are read");
    const int atomCount = molfileField(text.counts, ATOMS_FIELD, sourceName, countsLine);
    const int bondCount = molfileField(text.counts, BONDS_FIELD, sourceName, countsLine);
    if (atomCount < 0 || bondCount < 0)
        refuseAtLine(sourceName, countsLine,
                     "negative counts (" + std::to_string(atomCount) + " atoms, " + std::to_string(bondCount) +
                         " bonds)");
    std::cout << "Detecting " << atomCount << " atoms and " << bondCount << " bonds\n";
    if (atomCount > MAX_ATOMS)
        refuseAtLine(sourceName, countsLine,
                     std::to_string(atomCount) + " atoms; at most " + std::to_string(MAX_ATOMS) + " are supported");

    int lineNo = countsLine;
    for (int i = 0; i < atomCount; ++i) {
        ++lineNo;
        text.atomLines.push_back(nextLineOrRefuse(file, sourceName, lineNo, "its atom block is complete"));
        std::istringstream fields(text.atomLines.back());
        double x = 0, y = 0, z = 0;
        std::string type;
        // An atom without its element symbol would enter the search as an
        // atom of no type, matching every other such atom.
        if (!(fields >> x >> y >> z))
            refuseAtLine(sourceName, lineNo,
                         fields.eof() ? "the atom line ends before its element symbol"
                                      : "the atom line does not begin with three coordinates");
        if (!(fields >> type)) refuseAtLine(sourceName, lineNo, "the atom line ends before its element symbol");
        text.coordinates.insert(text.coordinates.end(), {x, y, z});
        graph.addAtom(type);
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
        if (p == q) refuseAtLine(sourceName, lineNo, "the bond joins atom " + std::to_string(p) + " to itself");
        if (o < 0 || o > INT16_MAX)
            refuseAtLine(sourceName, lineNo,
                         "bond order " + std::to_string(o) + " is outside 0.." + std::to_string(INT16_MAX));
        if (graph.atoms[p - 1].bonds.size() >= static_cast<size_t>(MAX_ATOMS) ||
            graph.atoms[q - 1].bonds.size() >= static_cast<size_t>(MAX_ATOMS))
            refuseAtLine(sourceName, lineNo, "an atom has more than " + std::to_string(MAX_ATOMS) + " bonds");
        graph.addBond(p - 1, q - 1, static_cast<int16_t>(o));
        text.bondLines.push_back(line);
    }
    return text;
}
