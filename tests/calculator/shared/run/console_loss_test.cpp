// The console streams' buffer: a write its console refuses is dropped, the
// stream stays good, and the next write is tried.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "calculator/shared/run/console_loss.h"

namespace {

// A console that refuses the writes `refused` numbers (from 0, counting
// every sequence and every single character) and every flush when
// `flushesFail`, and keeps the rest.
struct flakyConsole : std::streambuf {
    std::vector<int> refused;
    bool flushesFail = false;
    int writes = 0;
    std::string kept;

    bool refuses() {
        const int write = writes++;
        for (int r : refused)
            if (r == write) return true;
        return false;
    }
    int_type overflow(int_type c) override {
        if (refuses()) return traits_type::eof();
        kept += traits_type::to_char_type(c);
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        if (refuses()) return 0;
        kept.append(text, static_cast<size_t>(count));
        return count;
    }
    int sync() override { return flushesFail ? -1 : 0; }
};

struct consoleCase {
    const char* what;
    std::vector<int> refused;
    bool flushesFail;
    const char* kept;
};

void PrintTo(const consoleCase& c, std::ostream* out) { *out << c.what; }

class ConsoleWrites : public testing::TestWithParam<consoleCase> {};

// Three lines, the second flushed (as a progress line is), and one
// character.
TEST_P(ConsoleWrites, AFailedWriteIsDroppedAndTheNextOneTried) {
    const consoleCase c = GetParam();
    flakyConsole console;
    console.refused = c.refused;
    console.flushesFail = c.flushesFail;
    failureDroppingBuffer dropping(&console);
    std::ostream stream(&dropping);
    stream << "one\n";
    stream << "two\n" << std::flush;
    stream << "three\n";
    stream.put('!');
    EXPECT_TRUE(stream.good()) << c.what;
    EXPECT_EQ(console.kept, c.kept) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ConsoleWrites,
    testing::Values(consoleCase{"none", {}, false, "one\ntwo\nthree\n!"},
                    consoleCase{"the first write", {0}, false, "two\nthree\n!"},
                    consoleCase{"the flushed line", {1}, true, "one\nthree\n!"},
                    consoleCase{"a single character", {3}, false, "one\ntwo\nthree\n"},
                    consoleCase{"every write and flush", {0, 1, 2, 3}, true, ""}));

}  // namespace
