// The interrupt signal. The handler only records that the signal came: it
// runs between any two instructions, when the tables the pathway writer
// walks may be half updated. Every search calls pollInterrupt() at its safe
// points (each search step and each enumerated occurrence), and there the
// recorded signal is acted on.
#pragma once

#include <csignal>

// The signal number recorded by signalHandler; 0 while none came.
extern volatile sig_atomic_t interruptSignal;

// Installed for SIGINT by main; records the signal and returns.
void signalHandler(int signal);

// Prints "Interrupt signal received. Lowest AI found: " and minAIfound,
// writes the pathway found so far (string pathway in string mode, graph
// pathway otherwise, whatever isPathway says) and ends the process with the
// signal number as its status.
[[noreturn]] void actOnInterrupt();

inline void pollInterrupt() {
    if (interruptSignal) actOnInterrupt();
}
