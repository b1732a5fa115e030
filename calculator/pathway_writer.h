// The pathway file of veltrix: the input graph, the remnant, the duplication
// steps of the best pathway in the order applied, and the bonds taken out
// before the search.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "calculator/shared/molecule_graph.h"

void recoverPathway2(std::vector<edgeTriple>& removed);
void printOriginalGraph(std::ostream& out);
void printRemnantGraph(edgeMask mask, std::ostream& out);
