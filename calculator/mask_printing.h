// Edge lists as the pathway files write them: "[[a,b],[c,d]]".
#pragma once

#include <ostream>
#include <vector>

#include "calculator/molecule_graph.h"

// The masked edges of univEdgeList.
void printMaskAsEdgeList(edgeMask mask, std::ostream& out);
// Every edge of originalEdgeList.
void printMaskAsEdgeList(std::ostream& out);
// {"Left":..., "Right":...} of a pair of masks.
void printMatching(std::vector<edgeMask>& pair, std::ostream& out);
