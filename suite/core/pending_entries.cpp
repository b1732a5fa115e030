// Stand-ins for the entries of the algorithms that are not in this build yet:
// string algorithms 1 to 3. Choosing one ends the run with a message on
// standard error and a non-zero status, so no run reports a result it did
// not compute. Each definition goes away when its algorithm is added.
#include <string>

#include "calculator/shared/fatal.h"
#include "suite/core/entry_points.h"

namespace {
[[noreturn]] void notAvailable(const std::string& what) { refuse(what + " is not available in this build"); }
}  // namespace


void topologicalApproximation(std::string&, bool) { notAvailable("string algorithm 1 (topological approximation)"); }
void topologicalApproximationNew(std::string&, bool) { notAvailable("string algorithm 2 (topological approximation)"); }
void aknAlgorithm(std::string&, bool) { notAvailable("string algorithm 3 (binary strings)"); }
