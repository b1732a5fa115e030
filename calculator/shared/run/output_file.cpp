// The descriptor stream and the result file (output_file.h).
#include "calculator/shared/run/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "calculator/shared/run/fatal.h"

namespace {

// What a stream buffers before it writes.
constexpr size_t STREAM_BUFFER_BYTES = 8192;

// ": " and the text of the errno `error`, or "" when it is 0: the reason
// that ends the message of a file that could not be written.
std::string failureReason(int error) { return error ? std::string(": ") + std::strerror(error) : std::string(); }

}  // namespace

// Called when the buffer is full: it is written out first, then `c` goes into the emptied buffer;
// an eof only writes out what is buffered.
int descriptorStream::descriptorBuffer::overflow(int c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int descriptorStream::descriptorBuffer::sync() { return drain() ? 0 : -1; }

void descriptorStream::descriptorBuffer::fail(int why) {
    if (!error) error = why;
}

bool descriptorStream::descriptorBuffer::drain() {
    if (!room) return false;
    // The file is emptied here rather than at the open, so a run that never writes leaves it
    // whole; once emptied, it is never emptied again.
    if (emptyAtFirstDrain && !error) {
        if (::ftruncate(descriptor, 0) == 0)
            emptyAtFirstDrain = false;
        else
            fail(errno);
    }
    // Partial writes are continued from where they stopped; EINTR retries; any recorded error, the
    // truncation's included, stops the loop.
    for (const char* next = pbase(); next < pptr() && !error;) {
        const ssize_t written = ::write(descriptor, next, static_cast<size_t>(pptr() - next));
        if (written > 0)
            next += written;
        else if (written == 0)
            fail(EIO);
        else if (errno != EINTR)
            fail(errno);
    }
    // The buffer is reset even after a failure, so later output keeps landing in it instead of
    // overflowing.
    setp(room, room + STREAM_BUFFER_BYTES);
    return !error;
}

descriptorStream::descriptorStream() : std::ostream(nullptr) { rdbuf(&buffer); }

descriptorStream::~descriptorStream() {
    if (buffer.descriptor >= 0) {
        buffer.drain();
        ::close(buffer.descriptor);
    }
    delete[] buffer.room;
}

// One buffer is allocated and kept across attaches; the error is cleared, so `failure()` reports
// this descriptor's calls only.
void descriptorStream::descriptorBuffer::attach(int to) {
    descriptor = to;
    error = 0;
    if (!room) room = new char[STREAM_BUFFER_BYTES];
    setp(room, room + STREAM_BUFFER_BYTES);
}

void descriptorStream::attach(int to) {
    buffer.attach(to);
    clear();
}

void descriptorStream::fail(int why) {
    buffer.fail(why);
    setstate(badbit);
}

bool descriptorStream::closeDescriptor() {
    // Already closed: the result is what earlier calls recorded.
    if (buffer.descriptor < 0) return !buffer.error && !bad();
    bool whole = buffer.drain() && !bad();
    if (::close(buffer.descriptor) != 0) {
        fail(errno);
        whole = false;
    }
    buffer.descriptor = -1;
    // A failed drain records the error in the buffer without touching the stream's state, so the
    // stream is made bad here.
    if (!whole) setstate(badbit);
    return whole;
}

resultFile::resultFile(const std::string& fileName) {
    // Unlike a pathway file, a result file is emptied at the open (O_TRUNC).
    const int descriptor = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        fail(errno);
    else
        attach(descriptor);
}

std::string resultFileUnwritten(const std::string& fileName) {
    return fileName + ": the result file cannot be written";
}

void refuseUnlessWritten(resultFile& out, const std::string& fileName, const std::string& suffix) {
    // Flushing first makes a write that failed in the buffer show up in the stream's state before
    // it is checked.
    out.flush();
    if (!out) refuse(resultFileUnwritten(fileName) + failureReason(out.failure()) + suffix);
}

void refuseUnlessClosed(resultFile& out, const std::string& fileName, const std::string& suffix) {
    out.close();
    refuseUnlessWritten(out, fileName, suffix);
}
