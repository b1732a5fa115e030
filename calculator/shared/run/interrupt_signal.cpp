// The interrupt set-up both programs share: the recorded signal, the
// handler, its install before main, and the answer at a safe point.
#include "calculator/shared/run/interrupt_signal.h"

#include <fcntl.h>
#include <unistd.h>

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
// How often a waiting open looks again whether an interrupt came.
constexpr unsigned OPEN_WAIT_TICK_SECONDS = 1;
// The tick's handler: its only work is to end the open it breaks into.
void endTheWaitForALook(int) {}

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
    // No SA_RESTART: either signal makes the waiting open return EINTR. The
    // tick of SIGALRM ends the wait each second to look at the flag again,
    // so that an interrupt that came between the look and the open's start
    // is not missed for longer than that.
    struct sigaction ending {};
    ending.sa_handler = noteInterruptWhileOpening;
    sigemptyset(&ending.sa_mask);
    struct sigaction ticking = ending;
    ticking.sa_handler = endTheWaitForALook;
    struct sigaction beforeInterrupt {}, beforeTick {};
    interruptedWhileOpening = 0;
    ::sigaction(SIGINT, &ending, &beforeInterrupt);
    ::sigaction(SIGALRM, &ticking, &beforeTick);
    // An interrupt recorded and not yet answered ends the wait before it
    // starts.
    if (interruptSignal > 0 && !answering) interruptedWhileOpening = 1;
    int descriptor = -1;
    int why = 0;
    while (!interruptedWhileOpening) {
        ::alarm(OPEN_WAIT_TICK_SECONDS);
        descriptor = ::open(name, flags, mode);
        why = errno;
        ::alarm(0);
        if (descriptor >= 0 || why != EINTR) break;
    }
    if (descriptor < 0 && interruptedWhileOpening) why = EINTR;
    // Delivered by now, if it came: the handlers can go back.
    ::sigaction(SIGALRM, &beforeTick, nullptr);
    ::sigaction(SIGINT, &beforeInterrupt, nullptr);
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
