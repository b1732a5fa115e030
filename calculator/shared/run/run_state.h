// The run's own program-wide values: what calculator/shared/run/ reads and
// writes of the program it serves, and the budget it is given. They live
// here, apart from the molecule's, so that how a run polls, stops and ends
// needs nothing of the molecule; shared_state.h includes this header, and
// the rest of the code reaches them through it as before. run_state.cpp
// defines them, but for programName, which each program defines in its own
// globals source (calculator/globals.cpp, suite/core/globals.cpp). The two
// that run/ keeps for itself are declared beside the code that owns them:
// the recorded signal (interruptSignal, interrupt_signal.h) and the check of
// sliced work (searchCheckBetweenSlices, run_limits.h).
#pragma once

#include <string>

// The program's own name, which starts every refusal ("veltrix: ...");
// "veltrix" or "veltrix-suite", fixed by each program's globals source.
extern const char* const programName;
// The input file of the current calculation (NAME.mol or the graph file
// NAME), named by messages about the molecule; "" at start; set by the
// entry that opens it.
extern std::string inputFileName;
// Best index found so far, printed by the interrupt line; -1 at start (no
// index yet); kept current by the searches.
extern int minAIfound;

// The processor-time budget of a search, in processor ticks; DEFAULT_RUN_TIME
// at start, compared unsigned, so -1 never stops; set by the option runTime.
constexpr long DEFAULT_RUN_TIME = -1;
extern long runTimeMax;
