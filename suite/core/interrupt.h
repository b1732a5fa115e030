// The interrupt signal of veltrix-suite. The handler, the recorded signal,
// the safe-point poll and the answer are shared with the calculator
// (calculator/shared/run/interrupt_signal.h); interrupt.cpp supplies what the
// suite writes on an interrupt: the string pathway in string mode, the graph
// pathway otherwise, whatever isPathway says.
#pragma once

#include "calculator/shared/run/interrupt_signal.h"
