// Run code that reaches the molecule's side of the shared code: the check must flag it.
#include "calculator/shared/run/run_state.h"
#include "calculator/shared/shared_state.h"
