// The interrupt signal of veltrix. The handler, the recorded signal, the
// safe-point poll and the answer are shared with the suite
// (calculator/shared/run/interrupt_signal.h); interrupt.cpp supplies what the
// calculator writes on an interrupt: the pathway of its best memo record.
#pragma once

#include "calculator/shared/run/interrupt_signal.h"
