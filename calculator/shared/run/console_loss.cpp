// A console that goes away (console_loss.h).
#include "calculator/shared/run/console_loss.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>

namespace {

// Standard input, output and error.
constexpr int STANDARD_DESCRIPTORS = 3;

void openClosedStandardDescriptors() {
    for (int descriptor = 0; descriptor < STANDARD_DESCRIPTORS; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free descriptor: this one, as every one
        // below it is open by now. Without /dev/null it stays closed.
        open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}

void dropFailedWrites(std::ostream& stream) {
    // Never given back: the console streams are flushed at exit, after
    // every static object of the program is gone.
    stream.rdbuf(new failureDroppingBuffer(stream.rdbuf()));
}

}  // namespace

failureDroppingBuffer::int_type failureDroppingBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) console->sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize failureDroppingBuffer::xsputn(const char* text, std::streamsize count) {
    console->sputn(text, count);
    return count;
}

int failureDroppingBuffer::sync() {
    console->pubsync();
    return 0;
}

void outliveConsole() {
    openClosedStandardDescriptors();
    // A write to a pipe without a reader then fails with EPIPE, which the
    // console streams drop.
    std::signal(SIGPIPE, SIG_IGN);
    dropFailedWrites(std::cout);
    dropFailedWrites(std::cerr);
}
