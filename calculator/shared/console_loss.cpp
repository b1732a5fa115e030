// A console that goes away (console_loss.h).
#include "calculator/shared/console_loss.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <streambuf>

namespace {

// Standard input, output and error.
constexpr int STANDARD_DESCRIPTORS = 3;

// Passes every write on to the console stream's own buffer (the one that
// writes through C's stdout or stderr, so the order of the lines is as
// before) and tells the stream it went through, whatever that buffer
// answered: a stream told of a failure sets its bad bit and drops every
// later write unseen, and a console that failed once (a pipe whose reader
// has gone, a terminal that hung up, a descriptor another process made
// non-blocking) would then lose the lines after it even where they could be
// written.
struct failureDroppingBuffer : std::streambuf {
    std::streambuf* console;

    explicit failureDroppingBuffer(std::streambuf* consoleBuffer) : console(consoleBuffer) {}

    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) console->sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        console->sputn(text, count);
        return count;
    }
    int sync() override {
        console->pubsync();
        return 0;
    }
};

void openClosedStandardDescriptors() {
    for (int descriptor = 0; descriptor < STANDARD_DESCRIPTORS; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free descriptor: this one, as every one
        // below it is open by now. Without /dev/null it stays closed.
        open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}

void dropFailedWrites(std::ostream& stream) {
    // Never given back: the streams are flushed at exit, after every static
    // object of the program is gone.
    stream.rdbuf(new failureDroppingBuffer(stream.rdbuf()));
}

}  // namespace

void outliveConsole() {
    openClosedStandardDescriptors();
    // A write to a pipe without a reader then fails with EPIPE, which the
    // console streams drop.
    std::signal(SIGPIPE, SIG_IGN);
    dropFailedWrites(std::cout);
    dropFailedWrites(std::cerr);
}
