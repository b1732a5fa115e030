// The recorder of the longest stretches without an interrupt poll (see
// poll_gaps.h). Built into both programs, but only with VELTRIX_POLL_GAPS.
#include "calculator/shared/run/poll_gaps.h"

#ifdef VELTRIX_POLL_GAPS

#include <execinfo.h>
#include <sys/time.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Processor time per tick of the profiling timer: fine enough to see a gap
// of a tenth of a second, coarse enough to cost nothing.
constexpr long POLL_GAP_TICK_USEC = 10000;
// Gaps shorter than this many ticks are not worth a line of the report.
constexpr long REPORTED_TICKS = 10;
// Lines of the report: the longest gap of each pair of polls, longest first.
constexpr size_t REPORTED_GAPS = 8;
constexpr int BACKTRACE_DEPTH = 48;

struct gapRecord {
    long ticks = 0;
    long startTick = 0;
    const char* fromFile = "";
    int fromLine = 0;
    const char* toFile = "";
    int toLine = 0;
    std::vector<void*> frames;
};

// The longest gap of each pair of polls seen so far, of REPORTED_TICKS or more.
std::vector<gapRecord>& gaps() {
    static std::vector<gapRecord> table;
    return table;
}

// The backtrace the timer takes in an open gap that has become worth
// reporting (the latest tick's).
void* openFrames[BACKTRACE_DEPTH];
volatile int openFrameCount = 0;

void onTick(int) {
    ++pollGapTicks;
    if (pollGapTicks - pollGapLastTick >= REPORTED_TICKS) openFrameCount = backtrace(openFrames, BACKTRACE_DEPTH);
}

double seconds(long ticks) { return static_cast<double>(ticks) * POLL_GAP_TICK_USEC / 1e6; }

void startTimer() {
    // backtrace loads its unwinder on first use; do that here, not in the
    // handler.
    void* warm[2];
    backtrace(warm, 2);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onTick;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPROF, &action, nullptr);
    itimerval every{{0, POLL_GAP_TICK_USEC}, {0, POLL_GAP_TICK_USEC}};
    setitimer(ITIMER_PROF, &every, nullptr);
    std::atexit(reportPollGaps);
}

__attribute__((constructor(101))) void startBeforeMain() { startTimer(); }

}  // namespace

volatile long pollGapTicks = 0;
volatile long pollGapLastTick = 0;
const char* pollGapLastFile = "start";
int pollGapLastLine = 0;

void recordPollGap(const char* file, int line) {
    const long now = pollGapTicks;
    const long start = pollGapLastTick;
    // Opening the next gap first keeps the timer off openFrames while they
    // are copied.
    pollGapLastTick = now;
    if (now - start < REPORTED_TICKS) return;
    auto& table = gaps();
    auto same = std::find_if(table.begin(), table.end(), [&](const gapRecord& g) {
        return g.fromLine == pollGapLastLine && g.toLine == line && std::strcmp(g.fromFile, pollGapLastFile) == 0 &&
               std::strcmp(g.toFile, file) == 0;
    });
    if (same == table.end()) {
        table.emplace_back();
        same = table.end() - 1;
        same->fromFile = pollGapLastFile;
        same->fromLine = pollGapLastLine;
        same->toFile = file;
        same->toLine = line;
    } else if (same->ticks >= now - start) {
        return;
    }
    same->ticks = now - start;
    same->startTick = start;
    same->frames.assign(openFrames, openFrames + openFrameCount);
}

void reportPollGaps() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    auto& table = gaps();
    std::sort(table.begin(), table.end(), [](const gapRecord& a, const gapRecord& b) { return a.ticks > b.ticks; });
    if (table.empty()) std::fprintf(stderr, "poll gap: none of %.2f s or more\n", seconds(REPORTED_TICKS));
    for (size_t k = 0; k < table.size() && k < REPORTED_GAPS; ++k) {
        const gapRecord& g = table[k];
        std::fprintf(stderr, "poll gap: %.2f s (%ld) from %.2f s, after %s:%d until %s:%d\n", seconds(g.ticks), g.ticks,
                     seconds(g.startTick), g.fromFile, g.fromLine, g.toFile, g.toLine);
        // One frame a line, as "PROGRAM(+OFFSET)": addr2line -f -C -e PROGRAM OFFSET.
        std::fflush(stderr);
        backtrace_symbols_fd(g.frames.data(), static_cast<int>(g.frames.size()), 2);
    }
    // Kept apart from the gaps: at an interrupt it is the answer itself.
    std::fprintf(stderr, "poll gap: end %.2f s after %s:%d\n", seconds(pollGapTicks - pollGapLastTick),
                 pollGapLastFile, pollGapLastLine);
}

#endif
