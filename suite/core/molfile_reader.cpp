// The molfile reader of veltrix-suite: the shared V2000 skeleton, keeping
// the text it read and the atom coordinates.
#include "suite/core/molfile_reader.h"

#include <iostream>
#include <sstream>

#include "calculator/shared/molfile_fields.h"

// Reading word by word collapses each run of blanks or tabs to one blank, so "  1   2  1" gives "1
// 2 1 " plus the final blank, "1 2 1  "; a blank line gives " ".
std::string normalisedBondLine(const std::string& line) {
    std::istringstream words(line);
    std::string word, joined;
    while (words >> word) joined += word + " ";
    return joined + " ";
}

std::string molfileParser(std::ifstream& file, molGraph& graph, std::vector<std::string>& kept,
                          const std::string& sourceName) {
    const molfileText text = readMolfileBlocks(file, graph, sourceName);
    kept.insert(kept.end(), text.header.begin(), text.header.end());
    kept.push_back(text.counts);
    kept.insert(kept.end(), text.atomLines.begin(), text.atomLines.end());
    for (const std::string& line : text.bondLines) kept.push_back(normalisedBondLine(line));
    // The coordinates always go to the global coords, even when `kept` is a vector other than
    // fluff.
    coords.insert(coords.end(), text.coordinates.begin(), text.coordinates.end());
    graph.printToCout();
    return text.header.front();
}
