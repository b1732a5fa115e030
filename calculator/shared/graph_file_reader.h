// Reader of the five-line graph file: name, vertex count, 1-based edge
// pairs, vertex colours, edge colours.
#pragma once

#include <fstream>
#include <string>

#include "calculator/shared/molecule_graph.h"

// Reads the graph into `graph`. A file that does not fit its own counts, or
// whose numbers are not wholly numbers, or that has an edge from a vertex to
// itself or an edge colour outside 0..32767, is refused with a message
// naming `sourceName` and the line.
void graphio(std::ifstream& file, molGraph& graph, const std::string& sourceName = "graph file");
