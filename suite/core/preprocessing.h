// From the molecule as read to the search graph of veltrix-suite: bonds
// whose kind (atom type, order, atom type) occurs once lie in no duplicate
// and are taken out, as are bonds of order 8 or more and atoms typed "X".
#pragma once

#include <vector>

#include "calculator/shared/molecule_graph.h"

// The search graph of `input` (unchanged). A bond of negative order is
// refused: the rebuild cannot mirror it, and its stored neighbour number
// would name the wrong atom once atoms are renumbered.
molGraph preprocess(molGraph& input);
// The same; `removed` is replaced by the removed single-kind bonds (atom
// numbers of `input`), in census order.
molGraph preprocessWriteback(molGraph& input, std::vector<edgeTriple>& removed);
