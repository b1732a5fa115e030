// The V2000 layout as both programs' molfile readers read it: the
// fixed-column fields of the counts and bond lines, and the skeleton that
// reads header, counts line, atom block and bond block into a graph. Each
// program's molfileParser is a short policy over the skeleton (hydrogen
// removal in the calculator, the kept text in the suite).
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "calculator/shared/molecule_graph.h"

// A field of characters [offset, offset + 3): leading blanks and a sign,
// then digits; no digits, or a value outside 32 bits, is refused.
int molfileField(const std::string& line, size_t offset, const std::string& sourceName, int lineNo);

// The text of a molfile as the skeleton read it.
struct molfileText {
    std::vector<std::string> header;  // the title line and the two lines after it
    std::string counts;
    std::vector<std::string> atomLines;
    std::vector<std::string> bondLines;
    std::vector<double> coordinates;  // x, y, z of each atom line (0 where they do not read)
};

// Reads the molfile into `graph` (expected empty), printing "Detecting N
// atoms and M bonds" once the counts are read. One atom per atom line, typed
// by the word after its coordinates (no type when they do not read); one
// bond per bond line. A damaged file (short or non-numeric fields, more than
// 32767 atoms, a bond naming an atom outside the atom block, a bond order
// outside 0..32767, an atom with more than 32767 bonds, a file that ends
// early) is refused with a message naming `sourceName` and the line. The
// file is read no further than the last bond line.
molfileText readMolfileBlocks(std::istream& file, molGraph& graph, const std::string& sourceName);
