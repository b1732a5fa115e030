// Edge lists as the pathway files write them: "[[a,b],[c,d]]".
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "calculator/shared/molecule_graph.h"

// The masked edges of univEdgeList.
void printMaskAsEdgeList(edgeMask mask, std::ostream& out);
// Every edge of originalEdgeList.
void printMaskAsEdgeList(std::ostream& out);
// The word for a bond order in a pathway file; an order without a word is
// written as its number in quotes so the file stays well-formed.
std::string bondOrderWord(int16_t order);
// A number in quotes, for orders that have no word.
std::string quotedNumber(int order);
// {"Left":..., "Right":...} of a pair of masks.
void printMatching(std::vector<edgeMask>& pair, std::ostream& out);
