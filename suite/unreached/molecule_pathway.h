// The molecule-fragment pathway writer and two side formats that no entry
// reaches: the states on the road to the best state rebuilt as molecule
// graphs (minAssemblyPathway), printed to the console and written as one
// step file and one V2000 molfile per fragment in the working directory; the
// molfile writer itself; and a reader of plain adjacency-list graphs.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "calculator/shared/molecule_graph.h"

// Rebuilds minAssemblyPathway from minAssemblyPath and its parents (root
// first; step 0 is the target molecule itself), prints the records newest
// first and then every step, and writes "Fragment_J" (index and fragment
// count of step J) and "Fragment_J_K.mol" (fragment K of step J, headed by
// the first three lines of `header`). Without a best record nothing is
// printed or written and minAssemblyPathway is left empty. A fragment whose
// id names no class is rebuilt as the empty graph.
void recoverPathway(std::vector<std::string>& header);

// Writes `graph` as a V2000 molfile: three header lines (an empty line for
// each one `header` lacks), the counts line, one atom line per atom with its
// coordinates taken from `coords` by the graph's own atom index (0.0000 for
// any value `coords` does not hold), one bond line per bond and "M  END".
void molfilePrinter(std::ofstream& out, molGraph& graph, std::vector<std::string>& header);

// Fills the empty `graph` from the adjacency-list format: the atom count n,
// then one line per atom, its type and pairs of (neighbour, order) with the
// neighbour counted from 0. Each pair adds a bond at both ends; a pair whose
// neighbour is not an atom of the graph is skipped, and atoms without a line
// keep the type "C" and no bonds.
void graphParser(molGraph& graph, std::ifstream& in);
