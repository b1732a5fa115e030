// The molfile reader of veltrix. Counts and bond lines are cut by column;
// every atom number is checked against the atom block before a bond is
// stored, so a damaged file ends the run with a message, not a wild write.
#include "calculator/molfile_reader.h"

#include <iostream>
#include <sstream>

#include "calculator/shared/fatal.h"
#include "calculator/shared/molfile_fields.h"
#include "calculator/globals.h"

std::string molfileParser(std::ifstream& file, molGraph& graph, const std::string& sourceName) {
    std::string title = nextLineOrRefuse(file, sourceName, 1, "its title line");
    nextLineOrRefuse(file, sourceName, 2, "its header");
    nextLineOrRefuse(file, sourceName, 3, "its header");
    const std::string counts = nextLineOrRefuse(file, sourceName, 4, "its counts line");
    const int atomCount = molfileField(counts, 0, sourceName, 4);
    const int bondCount = molfileField(counts, 3, sourceName, 4);
    std::cout << "Detecting " << atomCount << " atoms and " << bondCount << " bonds\n";
    if (atomCount > MAX_ATOMS)
        refuseAtLine(sourceName, 4, std::to_string(atomCount) + " atoms; at most " + std::to_string(MAX_ATOMS) + " are supported");

    int lineNo = 4;
    for (int i = 0; i < atomCount; ++i) {
        ++lineNo;
        std::istringstream fields(nextLineOrRefuse(file, sourceName, lineNo, "its atom block is complete"));
        double x, y, z;
        std::string type;
        // A line whose coordinates do not read gives an atom without a type.
        if (fields >> x >> y >> z) fields >> type;
        graph.addAtom(type);
    }
    for (int i = 0; i < bondCount; ++i) {
        ++lineNo;
        const std::string line = nextLineOrRefuse(file, sourceName, lineNo, "its bond block is complete");
        const int p = molfileField(line, 0, sourceName, lineNo);
        const int q = molfileField(line, 3, sourceName, lineNo);
        const int o = molfileField(line, 6, sourceName, lineNo);
        if (p < 1 || p > atomCount || q < 1 || q > atomCount)
            refuseAtLine(sourceName, lineNo, "the bond names atom " + std::to_string(p < 1 || p > atomCount ? p : q) +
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
