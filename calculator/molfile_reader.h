// Reader of V2000 molfiles for veltrix, with optional hydrogen removal.
#pragma once

#include <fstream>
#include <string>

#include "calculator/shared/molecule_graph.h"

// Returns the title line. A file that does not fit its own counts, or whose
// numbers do not parse, is refused with a message naming `sourceName` and
// the line.
std::string molfileParser(std::ifstream& file, molGraph& graph, const std::string& sourceName = "molfile");

