// The graph pathway file of veltrix-suite: the input graph, the remnant, the
// duplicate pairs on the road from the root to the best record found
// (minAssemblyPath) and the bonds taken out beforehand, written to the file
// named by moleculeName.
#pragma once

#include <ostream>
#include <vector>

#include "calculator/shared/molecule_graph.h"

struct assemblyPath;

// For runs whose pathway ids are positive.
void recoverPathway2(std::vector<edgeTriple>& removed);
// For runs whose ids may be negative (the magnitude indexes the classes);
// the same file as recoverPathway2 for positive ids.
void recoverPathwayNegative(std::vector<edgeTriple>& removed);

// "file_graph" section from originalMolecule.
void printOriginalGraph(std::ostream& out);
// "remnant" section: the search-graph edges not in `mask`.
void printRemnantGraph(edgeMask mask, std::ostream& out);

// The records from the root to the best one (minAssemblyPath), root first;
// empty when there is no best record.
std::vector<assemblyPath*> bestPathRecords();
// Order of edge `e` as stored at its first atom in `g`; 0 for an edge that
// `g` does not hold.
int16_t storedBondOrder(const molGraph& g, const edgeTriple& e);
