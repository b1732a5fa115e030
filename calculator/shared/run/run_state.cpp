// Definitions of the run's own program-wide values, with their values at
// start; the roles are in run_state.h.
#include "calculator/shared/run/run_state.h"

std::string inputFileName;
int minAIfound = -1;
long runTimeMax = DEFAULT_RUN_TIME;
