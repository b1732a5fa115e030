// The molfile reader of veltrix: the shared V2000 skeleton, then the
// optional removal of explicit hydrogens.
#include "calculator/molfile_reader.h"

#include "calculator/globals.h"
#include "calculator/shared/molfile_fields.h"

std::string molfileParser(std::ifstream& file, molGraph& graph, const std::string& sourceName) {
    const molfileText text = readMolfileBlocks(file, graph, sourceName);
    if (removeHydrogens) {
        for (atom& a : graph.atoms)
            if (a.type == "H") a.type = "COLLAPSE";
        graph.removeAndCollapse();
    }
    graph.printToCout();
    return text.header.front();
}
