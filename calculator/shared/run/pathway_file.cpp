// Opening, putting in place and abandoning a pathway file (pathway_file.h).
#include "calculator/shared/run/pathway_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "calculator/shared/run/fatal.h"
#include "calculator/shared/run/interrupt_signal.h"
#include "calculator/shared/run/run_state.h"

bool pathwayFileLost = false;
void (*pathwayFileOpenedHook)() = nullptr;

namespace {

// What a pathway file stream buffers before it writes.
constexpr size_t PATHWAY_BUFFER_BYTES = 8192;
// The random part of a temporary name, as mkostemp wants it.
constexpr const char* RANDOM_PART = "XXXXXX";
// Permission bits a replacing file takes from the earlier one.
constexpr mode_t PERMISSION_BITS = 0777;
// Tries at making the file at its own name: a file that stood there and is
// gone before it could be looked at (another run's, renamed away) is tried
// again once.
constexpr int OWN_NAME_TRIES = 2;

enum class placing {
    none,       // no file open
    ownName,    // made at its own name, where nothing stood
    temporary,  // made under openPartialName, renamed at the close
    inPlace,    // an earlier file (or a link's target) written where it is
};

// The pathway file open: its name and, for one under a temporary name, that
// name; kept apart so that an answer ending from inside an allocation can
// remove the file without building a name.
std::string openPathwayName;
std::string openPartialName;
placing openPlacing = placing::none;
int openDescriptor = -1;
// Why the last open made no new file beside an earlier one, where that was
// not the folder's or the name's doing (0 otherwise): the earlier file is
// then kept whole, and the message gives the reason.
int openFailure = 0;
// Set by noteDuePathwayFile for the answer's message.
bool duePathwayNoted = false;
bool duePathwayHadEarlier = false;

// Errors that say the folder or the name forbids a new file, where writing
// the earlier file in place is still worth a try.
bool forbidsANewFile(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

// Removes `name` when it is still the file open at `descriptor`: another run
// of the same name may have put its own file there since.
void removeIfStillOurs(int descriptor, const char* name) {
    struct stat open, named;
    if (::fstat(descriptor, &open) == 0 && ::lstat(name, &named) == 0 && open.st_dev == named.st_dev &&
        open.st_ino == named.st_ino)
        ::unlink(name);
}

// Removes the file the run made for the pathway file open, if it made one.
void removeMadeFile() {
    if (openPlacing == placing::temporary) ::unlink(openPartialName.c_str());
    if (openPlacing == placing::ownName) removeIfStillOurs(openDescriptor, openPathwayName.c_str());
}

// A new file under a temporary name beside the earlier file `earlier`, with
// its permission bits and, where the run may, its owner and group; -1 with
// errno when none can be made.
int makeReplacement(const struct stat& earlier) {
    openPartialName = openPathwayName + PARTIAL_PATHWAY_INFIX + RANDOM_PART;
    const int descriptor = ::mkostemp(openPartialName.data(), O_CLOEXEC);
    if (descriptor < 0) return -1;
    if (::fchown(descriptor, earlier.st_uid, earlier.st_gid) != 0) {
        // Not the owner's, but perhaps still the group's.
        const int ignored = ::fchown(descriptor, static_cast<uid_t>(-1), earlier.st_gid);
        (void)ignored;
    }
    ::fchmod(descriptor, earlier.st_mode & PERMISSION_BITS);
    return descriptor;
}

// The descriptor of the pathway file `name`, placed as pathway_file.h says;
// -1 when it cannot be opened (openFailure then says why, where a reason is
// owed: only a new file beside an earlier one).
int openPlaced(const char* name) {
    for (int tries = 0; tries < OWN_NAME_TRIES; ++tries) {
        const int made = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made >= 0) {
            openPlacing = placing::ownName;
            return made;
        }
        if (errno != EEXIST) return -1;
        struct stat earlier;
        if (::lstat(name, &earlier) != 0) continue;
        if (!S_ISREG(earlier.st_mode) || earlier.st_nlink > 1) break;
        // What kept the user from writing the earlier file still keeps
        // them from replacing it.
        if (::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) return -1;
        const int replacement = makeReplacement(earlier);
        if (replacement >= 0) {
            openPlacing = placing::temporary;
            return replacement;
        }
        if (!forbidsANewFile(errno)) {
            openFailure = errno;
            return -1;
        }
        const int inPlace = ::open(name, O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (inPlace >= 0) openPlacing = placing::inPlace;
        return inPlace;
    }
    // A link, a file of several names, or what is not a file at all: written
    // where it is, through the link.
    const int inPlace = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (inPlace >= 0) openPlacing = placing::inPlace;
    return inPlace;
}

}  // namespace

int pathwayStream::descriptorBuffer::overflow(int c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int pathwayStream::descriptorBuffer::sync() { return drain() ? 0 : -1; }

bool pathwayStream::descriptorBuffer::drain() {
    if (!room) return false;
    for (const char* next = pbase(); next < pptr() && !failed;) {
        const ssize_t written = ::write(descriptor, next, static_cast<size_t>(pptr() - next));
        if (written >= 0)
            next += written;
        else if (errno != EINTR)
            failed = true;
    }
    setp(room, room + PATHWAY_BUFFER_BYTES);
    return !failed;
}

void pathwayStream::descriptorBuffer::attach(int to) {
    descriptor = to;
    failed = false;
    if (pathwayFileOpenedHook) pathwayFileOpenedHook();
    if (!room) room = new char[PATHWAY_BUFFER_BYTES];
    setp(room, room + PATHWAY_BUFFER_BYTES);
}

pathwayStream::pathwayStream() : std::ostream(nullptr) { rdbuf(&buffer); }

pathwayStream::~pathwayStream() {
    if (buffer.descriptor >= 0) {
        buffer.drain();
        ::close(buffer.descriptor);
    }
    delete[] buffer.room;
}

void noteDuePathwayFile(const std::string& fileName) {
    if (!answerInProgress()) return;
    struct stat earlier;
    duePathwayHadEarlier = ::lstat(fileName.c_str(), &earlier) == 0;
    duePathwayNoted = true;
}

void openPathwayFile(pathwayStream& file, const std::string& fileName) {
    // An answer reached from inside another file's writing (a run with no
    // memory reserve) leaves nothing of that file behind.
    removeMadeFile();
    openPlacing = placing::none;
    openFailure = 0;
    // Named before anything is made: an answer started by this allocation
    // finds no file open.
    openPathwayName = fileName;
    const int descriptor = openPlaced(fileName.c_str());
    if (descriptor < 0) return;
    openDescriptor = descriptor;
    file.buffer.attach(descriptor);
    file.clear();
}

void abandonPathwayFile() {
    std::cout.flush();
    std::cerr << programName << ": ";
    if (openPlacing == placing::none) {
        std::cerr << "out of memory before the pathway file was written";
        if (duePathwayNoted && duePathwayHadEarlier) std::cerr << "; an earlier one is kept";
        std::cerr << std::endl;
        return;
    }
    std::cerr << openPathwayName << ": out of memory while the pathway file was written; ";
    removeMadeFile();
    if (openPlacing == placing::temporary)
        std::cerr << "an earlier one is kept";
    else if (openPlacing == placing::ownName)
        std::cerr << "it is removed";
    else
        std::cerr << "it is incomplete";
    std::cerr << std::endl;
}

bool closePathwayFile(pathwayStream& file, const std::string& fileName) {
    bool whole = false;
    if (file.is_open()) {
        // Only the outcome of the last write and of the closing tells whether
        // the whole file reached the disk.
        whole = file.buffer.drain() && !file.bad();
        if (!whole) removeMadeFile();
        whole = ::close(file.buffer.descriptor) == 0 && whole;
        file.buffer.descriptor = -1;
        if (openPlacing == placing::temporary) {
            whole = whole && std::rename(openPartialName.c_str(), fileName.c_str()) == 0;
            if (!whole) ::unlink(openPartialName.c_str());
        }
    }
    openPlacing = placing::none;
    openDescriptor = -1;
    duePathwayNoted = false;
    if (whole) return true;
    std::cout.flush();
    std::cerr << programName << ": " << fileName << ": the pathway file cannot be written";
    if (openFailure) std::cerr << ": " << std::strerror(openFailure) << "; an earlier one is kept";
    std::cerr << std::endl;
    openFailure = 0;
    pathwayFileLost = true;
    return false;
}

int finishedRunStatus() { return pathwayFileLost ? REFUSAL_STATUS : 0; }
