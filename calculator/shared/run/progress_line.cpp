// The improvement line of the searches of both programs.
#include "calculator/shared/run/progress_line.h"

#include <iostream>

void printProgressLine(long long elapsedTicks, int index) {
    std::cout << "time: " << elapsedTicks << " min AI found so far: " << index << "\n" << std::flush;
}
