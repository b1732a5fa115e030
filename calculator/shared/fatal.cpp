// Refusals that end the run.
#include "calculator/shared/fatal.h"

#include <cstdlib>
#include <iostream>

void refuse(const std::string& message) {
    std::cout.flush();
    std::cerr << "veltrix: " << message << std::endl;
    std::exit(REFUSAL_STATUS);
}

void refuseAtLine(const std::string& sourceName, int lineNo, const std::string& why) {
    refuse(sourceName + ": line " + std::to_string(lineNo) + ": " + why);
}

std::string nextLineOrRefuse(std::istream& file, const std::string& sourceName, int lineNo, const std::string& what) {
    std::string line;
    if (!std::getline(file, line)) refuseAtLine(sourceName, lineNo, "the file ends before " + what);
    return line;
}

void checkMaskCapacity(const std::vector<edgeTriple>& edges, const std::string& name) {
    if (edges.size() > static_cast<size_t>(MASK_BITS))
        refuse(name + ": the search graph has " + std::to_string(edges.size()) + " bonds; at most " +
               std::to_string(MASK_BITS) + " fit in an edge mask");
    for (const edgeTriple& e : edges) {
        if (e.second >= MASK_BITS)
            refuse(name + ": a bond of the search graph touches atom " + std::to_string(e.second + 1) +
                   "; atoms numbered above " + std::to_string(MASK_BITS) + " do not fit in an atom mask");
    }
}
