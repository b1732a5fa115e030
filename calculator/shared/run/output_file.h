// The files a run writes its results into: the result file (NAMEOut, the
// battery's and the string mode's LISTOut) and, through pathwayStream
// (pathway_file.h), the pathway file. Both write to a file descriptor
// through a buffer of their own and remember the first call that failed, so
// that a file that could not be written whole says why.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

// An output stream on a file descriptor. Its buffer is taken with operator
// new, so a run short of memory is answered by the programs' new-handler,
// never taken for a file that cannot be written. A failed call makes the
// stream bad and keeps its errno; a write that writes nothing counts as a
// failed one (EIO), since trying it again would never end.
class descriptorStream : public std::ostream {
public:
    descriptorStream();
    // What is buffered is written and the descriptor closed, unchecked: the
    // owner closes with closeDescriptor where the outcome matters.
    ~descriptorStream() override;
    descriptorStream(const descriptorStream&) = delete;
    descriptorStream& operator=(const descriptorStream&) = delete;

    bool is_open() const { return buffer.descriptor >= 0; }
    // Whether the file still holds what it held when it was opened: one
    // opened to be emptied at the first write (emptyAtFirstDrain) that has
    // not been emptied yet.
    bool holdsEarlierContent() const { return buffer.emptyAtFirstDrain; }
    // The errno of the first call that failed (the open, a write or the
    // close); 0 while none did.
    int failure() const { return buffer.error; }

protected:
    struct descriptorBuffer : std::streambuf {
        int descriptor = -1;
        char* room = nullptr;  // taken at the first attach
        int error = 0;
        // Set for a file written where it stands: it is emptied when the
        // first buffer is written out (or at the close), not at the open, so
        // that a run ending before it writes anything leaves it whole.
        bool emptyAtFirstDrain = false;
        int overflow(int c) override;
        int sync() override;
        // Writes out what is buffered; false once any call failed.
        bool drain();
        void fail(int why);
        void attach(int descriptor);
    };
    // Writes into `descriptor` from now on, with its buffer taken.
    void attach(int descriptor);
    // Records a call that failed (the first one's errno is kept) and makes
    // the stream bad.
    void fail(int why);
    // Writes out what is buffered and closes the descriptor; false when any
    // call on the file failed, this closing included.
    bool closeDescriptor();

    descriptorBuffer buffer;
};

// A result file, opened (made or emptied) by its constructor as an ofstream
// would open it. A file that could not be opened leaves the stream bad.
class resultFile : public descriptorStream {
public:
    explicit resultFile(const std::string& fileName);
    // Writes out what is buffered and closes the file; false, with the
    // stream bad, when any call on it failed.
    bool close() { return closeDescriptor(); }
};

// Refuses the run when `out`, the result file `fileName`, could not be opened
// or written (after flushing it): a result that cannot be written must not be
// lost in silence. The message is resultFileUnwritten's, then ": " and the
// reason of the first call that failed, then `suffix`, for what the run
// would have written.
void refuseUnlessWritten(resultFile& out, const std::string& fileName, const std::string& suffix = "");
// Closes `out` and refuses the run as refuseUnlessWritten does when any call
// on it failed, its closing included (a file system may report a lost write
// only there).
void refuseUnlessClosed(resultFile& out, const std::string& fileName, const std::string& suffix = "");
// The words of that refusal: "FILE: the result file cannot be written".
std::string resultFileUnwritten(const std::string& fileName);
