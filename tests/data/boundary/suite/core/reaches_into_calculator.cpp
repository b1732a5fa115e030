// A suite source that uses the calculator's own globals: the check must flag it.
#include "calculator/shared/molecule_graph.h"
#include "calculator/globals.h"
