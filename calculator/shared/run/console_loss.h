// A console that goes away, as both programs take it. Runs are piped into
// `head`, left behind by a closed terminal, or started by scripts with
// standard output or standard error closed; none of that may cost the result
// and pathway files or change the status. Three things stand in the way by
// default: the SIGPIPE of a write to a pipe whose reader has gone ends the
// process before its files are written; a stream whose write failed stays
// failed and takes no later line; and a descriptor 0, 1 or 2 that was closed
// at the start is the one the next file opened gets, so the console's lines
// land in the result file.
#pragma once

#include <streambuf>

// Opens every closed standard descriptor on /dev/null, ignores SIGPIPE and
// makes the console streams (std::cout and std::cerr) take every write,
// whether or not it reaches the console: a write that fails is dropped and
// the next one is tried. Each program's main calls it first thing, before
// it opens any file or writes a line.
void outliveConsole();

// The buffer outliveConsole gives each console stream: it passes every write
// on to the stream's own buffer (the one that writes through C's stdout or
// stderr, so the lines keep their order with C's own output) and tells the stream it
// went through, whatever that buffer answered. A stream told of a failure
// sets its bad bit and drops every later write unseen: a console that failed
// once (a pipe whose reader has gone, a terminal that hung up, a descriptor
// another process made non-blocking) would then lose the lines after it
// even where they could be written.
struct failureDroppingBuffer : std::streambuf {
    std::streambuf* console;

    explicit failureDroppingBuffer(std::streambuf* consoleBuffer) : console(consoleBuffer) {}

    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;
};
