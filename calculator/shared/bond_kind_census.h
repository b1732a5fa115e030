// Bond kinds: the two atom types at a bond's ends (smaller first, byte-wise)
// with the raw low byte of its order between them. A kind that occurs once
// cannot lie in any duplicate, which is what both programs' preprocessing uses.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>

#include "calculator/shared/molecule_graph.h"

using bondKindCensus = std::unordered_map<std::string, std::pair<int, edgeTriple>>;

std::string bondKindKey(const std::string& typeA, const std::string& typeB, int16_t order);
