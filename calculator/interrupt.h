// The interrupt signal. The handler only records that the signal came; the
// calculation acts on it at its next safe point, where the tables the
// pathway writer walks are consistent.
#pragma once

#include <csignal>

constexpr int INTERRUPT_EXIT_STATUS = SIGINT;

extern volatile sig_atomic_t interruptSignal;

void signalHandler(int signal);
// At a safe point: when the signal was recorded, prints the best index,
// writes the pathway of the best record and ends the process with status 2.
void actOnInterrupt();
inline void pollInterrupt() {
    if (interruptSignal) actOnInterrupt();
}
