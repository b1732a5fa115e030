// The interrupt set-up both programs share: the recorded signal, the
// handler, its install before main, and the answer at a safe point.
#include "calculator/shared/run/interrupt_signal.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "calculator/shared/run/memory_reserve.h"
#include "calculator/shared/run/pathway_file.h"
#include "calculator/shared/run/run_state.h"

volatile sig_atomic_t interruptSignal = 0;

void signalHandler(int signal) { interruptSignal = signal; }

namespace {

// Installed before main and before any static object of the program is
// built, so that a signal in the first milliseconds of a run (the sanitizer
// build takes tens of them to start) is recorded and answered like any
// other instead of killing the process without a file. main installs it
// again first thing.
__attribute__((constructor(101))) void installHandlerBeforeMain() { std::signal(SIGINT, signalHandler); }

// Set by the handler installed for the length of openEndedByAnInterrupt:
// only a signal that came during that open ends it (while an answer is
// written, interruptSignal is already set).
volatile sig_atomic_t interruptedWhileOpening = 0;

void noteInterruptWhileOpening(int signal) {
    interruptedWhileOpening = 1;
    signalHandler(signal);
}

// Set once the answer is being written, with the status it ends with.
bool answering = false;
int answerStatus = 0;

}  // namespace

bool answerInProgress() { return answering; }

int openEndedByAnInterrupt(const char* name, int flags, mode_t mode) {
    // No SA_RESTART: the signal makes the waiting open return EINTR.
    struct sigaction ending {};
    ending.sa_handler = noteInterruptWhileOpening;
    sigemptyset(&ending.sa_mask);
    struct sigaction before {};
    ::sigaction(SIGINT, &ending, &before);
    interruptedWhileOpening = interruptSignal != 0 && !answering;
    int descriptor = -1;
    while (!interruptedWhileOpening && (descriptor = ::open(name, flags, mode)) < 0 && errno == EINTR) {
    }
    const int why = descriptor < 0 && interruptedWhileOpening ? EINTR : errno;
    ::sigaction(SIGINT, &before, nullptr);
    errno = why;
    return descriptor;
}

void endAnswerInProgress() {
    abandonPathwayFile();
    endProcess(answerStatus);
}

void actOnInterrupt() {
    if (answering) return;
    const bool memory = memoryRanOut();
    answerStatus = memory ? OUT_OF_MEMORY_STATUS : static_cast<int>(interruptSignal);
    answering = true;
    if (memory)
        reportOutOfMemory();
    else
        std::cout << "Interrupt signal received. Lowest AI found: " << minAIfound << "\n";
    writeInterruptedPathway();
    endProcess(answerStatus);
}

void endProcess(int status) {
#ifdef VELTRIX_POLL_GAPS
    reportPollGaps();
#endif
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
