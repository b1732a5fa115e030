// The search graph of veltrix: the molecule without the bonds whose kind
// occurs only once, since those can lie in no duplicate.
#pragma once

#include <vector>

#include "calculator/shared/molecule_graph.h"

// Returns the search graph; `removed` receives the bonds taken out, named by
// the atoms of `input` (which the search graph keeps).
molGraph preprocessWriteback(molGraph& input, std::vector<edgeTriple>& removed);
