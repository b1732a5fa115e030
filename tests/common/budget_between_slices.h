// A search's budget as the sliced work of the tests sees it: a check of the
// tests' own is made searchCheckBetweenSlices, as a timed search makes its
// program's check, and it is the searches' own check (stoppedAtSafePoint, on
// the schedule of run_limits.h) on a stop, watch and start of its own. The
// budget is left for a given number of checks and spent from then on, so
// that a test can spend it before a growth or in the middle of one. And the
// other way round: which check a program's own search makes
// searchCheckBetweenSlices while it runs.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "calculator/shared/run/poll_gaps.h"
#include "calculator/shared/run/run_limits.h"
#include "calculator/shared/run/run_state.h"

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

// The check of sliced work (searchCheckBetweenSlices) that was installed at
// each progress line ("... min AI found so far: ...") written to std::cout
// while this lives: a search prints one from inside its run, at its first
// state, so a run of a program's own search driver tells which check its
// growths and releases would have made, without a growth to provoke. The
// console text itself is dropped.
class checkAtProgressLines : public std::streambuf {
  public:
    checkAtProgressLines() : before_(std::cout.rdbuf(this)) {}
    ~checkAtProgressLines() override { std::cout.rdbuf(before_); }
    checkAtProgressLines(const checkAtProgressLines&) = delete;
    checkAtProgressLines& operator=(const checkAtProgressLines&) = delete;

    // One entry per progress line, in the order they were written.
    const std::vector<bool (*)(pollPlace)>& seen() const { return seen_; }

  private:
    // No buffer: every character comes here, so a line is told the moment
    // its end is written, while the search that prints it still runs.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (traits_type::to_char_type(c) != '\n') {
            line_ += traits_type::to_char_type(c);
            return c;
        }
        if (line_.find(" min AI found so far: ") != std::string::npos) seen_.push_back(searchCheckBetweenSlices);
        line_.clear();
        return c;
    }
    std::streambuf* before_;
    std::string line_;
    std::vector<bool (*)(pollPlace)> seen_;
};

// Runs `search(budget)`, a program's own search driver on a small molecule
// with runTimeMax set to `budget` once its state is set up, with a budget it
// does not spend (an hour) and without one, and expects the check of sliced
// work at each of its progress lines to be the program's own check
// `programCheck` with the budget and none without, and none again once the
// search is over. runTimeMax is put back after.
template <typename Search>
void expectTheSearchInstallsItsCheckBetweenSlices(Search search, bool (*programCheck)(pollPlace)) {
    const struct {
        const char* what;
        long budget;
        bool (*sliced)(pollPlace);
    } cases[] = {
        {"a budget of an hour", 3600L * CLOCKS_PER_SEC, programCheck},
        {"no budget", -1, nullptr},
    };
    ASSERT_EQ(searchCheckBetweenSlices, nullptr);
    const long runTimeAtStart = runTimeMax;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool (*)(pollPlace)> seen;
        {
            const checkAtProgressLines probe;
            search(c.budget);
            seen = probe.seen();
        }
        runTimeMax = runTimeAtStart;
        ASSERT_FALSE(seen.empty()) << "the search printed no progress line to observe its check at";
        for (bool (*check)(pollPlace) : seen)
            EXPECT_EQ(check, c.sliced) << (c.sliced ? "the search did not install its own check between slices"
                                                    : "a search without a budget installed a check");
        EXPECT_EQ(searchCheckBetweenSlices, nullptr) << "the check outlived the search";
    }
}

}  // namespace testhelpers
