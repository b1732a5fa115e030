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

// A field of characters [offset, offset + 3) (fewer at the end of a short
// line): blanks, an optional sign and digits, then blanks; anything else in
// the field is refused.
int molfileField(const std::string& line, size_t offset, const std::string& sourceName, int lineNo);

// The text of a molfile as the skeleton read it.
struct molfileText {
    std::vector<std::string> header;  // the title line and the two lines after it
    std::string counts;
    std::vector<std::string> atomLines;
    std::vector<std::string> bondLines;
    std::vector<double> coordinates;  // x, y, z of each atom line
};

// Reads the molfile into `graph` (expected empty), printing "Detecting N
// atoms and M bonds" once the counts are read. One atom per atom line, typed
// by the word after its coordinates; one bond per bond line. A damaged file
// (short fields or fields that are not wholly numbers, more than 32767
// atoms, an atom line without three coordinates and an element symbol, a
// bond naming an atom outside the atom block or joining an atom to itself,
// a bond order outside 0..32767, an atom with more than 32767 bonds, a file
// that ends early) is refused with a message naming `sourceName` and the
// line. The file is read no further than the last bond line.
molfileText readMolfileBlocks(std::istream& file, molGraph& graph, const std::string& sourceName);
