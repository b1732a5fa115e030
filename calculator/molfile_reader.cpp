// The molfile reader of veltrix. Counts and bond lines are cut by column;
// every atom number is checked against the atom block before a bond is
// stored, so a damaged file ends the run with a message, not a wild write.
#include "calculator/molfile_reader.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "calculator/fatal.h"
#include "calculator/globals.h"

namespace {

constexpr size_t FIELD_WIDTH = 3;

[[noreturn]] void badLine(const std::string& sourceName, int lineNo, const std::string& why) {
    refuse(sourceName + ": line " + std::to_string(lineNo) + ": " + why);
}

std::string nextLine(std::ifstream& file, const std::string& sourceName, int lineNo, const std::string& what) {
    std::string line;
    if (!std::getline(file, line)) badLine(sourceName, lineNo, "the file ends before " + what);
    return line;
}

}  // namespace

int molfileField(const std::string& line, size_t offset, const std::string& sourceName, int lineNo) {
    if (line.size() < offset)
        badLine(sourceName, lineNo, "the line is too short for the field at column " + std::to_string(offset + 1));
    const std::string field = line.substr(offset, FIELD_WIDTH);
    const char* begin = field.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin)
        badLine(sourceName, lineNo, "\"" + field + "\" at column " + std::to_string(offset + 1) + " is not a number");
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        badLine(sourceName, lineNo, "\"" + field + "\" is out of range");
    return static_cast<int>(value);
}

std::string molfileParser(std::ifstream& file, molGraph& graph, const std::string& sourceName) {
    std::string title = nextLine(file, sourceName, 1, "its title line");
    nextLine(file, sourceName, 2, "its header");
    nextLine(file, sourceName, 3, "its header");
    const std::string counts = nextLine(file, sourceName, 4, "its counts line");
    const int atomCount = molfileField(counts, 0, sourceName, 4);
    const int bondCount = molfileField(counts, 3, sourceName, 4);
    std::cout << "Detecting " << atomCount << " atoms and " << bondCount << " bonds\n";
    if (atomCount > MAX_ATOMS)
        badLine(sourceName, 4, std::to_string(atomCount) + " atoms; at most " + std::to_string(MAX_ATOMS) + " are supported");

    int lineNo = 4;
    for (int i = 0; i < atomCount; ++i) {
        ++lineNo;
        std::istringstream fields(nextLine(file, sourceName, lineNo, "its atom block is complete"));
        double x, y, z;
        std::string type;
        // A line whose coordinates do not read gives an atom without a type.
        if (fields >> x >> y >> z) fields >> type;
        graph.addAtom(type);
    }
    for (int i = 0; i < bondCount; ++i) {
        ++lineNo;
        const std::string line = nextLine(file, sourceName, lineNo, "its bond block is complete");
        const int p = molfileField(line, 0, sourceName, lineNo);
        const int q = molfileField(line, 3, sourceName, lineNo);
        const int o = molfileField(line, 6, sourceName, lineNo);
        if (p < 1 || p > atomCount || q < 1 || q > atomCount)
            badLine(sourceName, lineNo, "the bond names atom " + std::to_string(p < 1 || p > atomCount ? p : q) +
                                            " of " + std::to_string(atomCount < 0 ? 0 : atomCount) + " atoms");
        graph.addBond(p - 1, q - 1, static_cast<int16_t>(o));
    }

    if (removeHydrogens) {
        for (atom& a : graph.atoms)
            if (a.type == "H") a.type = "COLLAPSE";
        graph.removeAndCollapse();
    }
    graph.printToCout();
    return title;
}
