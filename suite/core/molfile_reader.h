// The molfile reader of veltrix-suite: the V2000 layout as the calculator
// reads it, but it also keeps the text of the file (`fluff`) and the atom
// coordinates (`coords`), and it never removes hydrogens.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "suite/core/globals.h"

// Reads the molfile into `graph` (expected empty) and returns its title
// line. Appends to `kept` the three header lines, the counts line, each atom
// line as read and each bond line in normalised form. A damaged file (short
// or non-numeric fields, a bond naming an atom outside the atom block, a
// negative bond order, a file that ends early) is refused with a message
// naming `sourceName` and the line.
std::string molfileParser(std::ifstream& file, molGraph& graph, std::vector<std::string>& kept = fluff,
                          const std::string& sourceName = "molfile");

// The words of a bond line, each followed by one blank, and one more blank
// at the end.
std::string normalisedBondLine(const std::string& line);
