// A search's budget as the sliced work of the tests sees it: a check of the
// tests' own is made searchCheckBetweenSlices, as a timed search makes its
// program's check, and it is the searches' own check (stoppedAtSafePoint, on
// the schedule of run_limits.h) on a stop, watch and start of its own. The
// budget is left for a given number of checks and spent from then on, so
// that a test can spend it before a growth or in the middle of one.
#pragma once

#include <ctime>
#include <memory>

#include "calculator/shared/run/poll_gaps.h"
#include "calculator/shared/run/run_limits.h"

namespace testhelpers {

class budgetSpentAfterChecks {
  public:
    // The budget is left for the first `checksWithBudgetLeft` checks of
    // sliced work.
    explicit budgetSpentAfterChecks(int checksWithBudgetLeft) {
        state() = searchStop();
        state().checksLeft = checksWithBudgetLeft;
    }
    // Sliced work's checks made so far.
    int checks() const { return state().checks; }
    // The search's own stop: whether it is set.
    const bool& stopped() const { return state().stopped; }
    // The check of the search's next safe point: whether it stops there.
    bool stopsAtNextSafePoint() const {
        searchStop& s = state();
        return stoppedAtSafePoint(s.stopped, s.watch, s.since, s.budget);
    }

  private:
    // A budget of an hour while it is left; of nothing, counted from a
    // millisecond before the start, once it is spent.
    struct searchStop {
        bool stopped = false;
        processorTimeWatch watch;
        std::clock_t since = std::clock() - CLOCKS_PER_SEC / 1000;
        long budget = 3600L * CLOCKS_PER_SEC;
        int checksLeft = 0;
        int checks = 0;
    };
    static searchStop& state() {
        static searchStop s;
        return s;
    }
    static bool check(pollPlace place) {
        searchStop& s = state();
        ++s.checks;
        if (s.checksLeft-- <= 0) s.budget = 0;
        return stoppedAtSafePoint(s.stopped, s.watch, s.since, s.budget, place);
    }
    budgetBetweenSlices installed_{check, 0};
};

// A case of sliced work under a budget: with a budget (`timed`) that is
// left for `checksWithBudgetLeft` checks, or without one; whether the work
// then goes to its end.
struct budgetedWorkCase {
    const char* what;
    bool timed;
    int checksWithBudgetLeft;
    bool toItsEnd;
};

// The budget of `c`, installed until it is destroyed; none for an untimed case.
inline std::unique_ptr<budgetSpentAfterChecks> budgetOf(const budgetedWorkCase& c) {
    return c.timed ? std::make_unique<budgetSpentAfterChecks>(c.checksWithBudgetLeft) : nullptr;
}

}  // namespace testhelpers
