// Shared code that reads one program's globals: the check must flag it.
#include "calculator/shared/shared_state.h"
#include "suite/core/globals.h"
