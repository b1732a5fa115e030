// The console line of each improvement of the best index, as both programs
// print it: "time: " the processor ticks since the search started, " min AI
// found so far: " and the index.
#pragma once

// Prints the line and flushes the console, so a log written to a file and
// followed live shows every improvement as it is found, not when the buffer
// fills or the run ends.
void printProgressLine(long long elapsedTicks, int index);
