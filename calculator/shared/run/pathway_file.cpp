// Opening, putting in place and abandoning a pathway file (pathway_file.h).
#include "calculator/shared/run/pathway_file.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>

#include "calculator/shared/run/fatal.h"
#include "calculator/shared/run/interrupt_signal.h"
#include "calculator/shared/run/run_state.h"

bool pathwayFileLost = false;
void (*pathwayFileOpenedHook)() = nullptr;

namespace {

// The random part of a temporary name.
constexpr const char* RANDOM_PART = "XXXXXX";
constexpr size_t RANDOM_PART_LENGTH = 6;
// The random part's mixing: a step of the golden ratio between draws, then
// a 64-bit linear congruential generator (Knuth's MMIX constants) whose high
// bits pick each character.
constexpr uint64_t DRAW_STEP = 0x9e3779b97f4a7c15ULL;
constexpr uint64_t LCG_MULTIPLIER = 6364136223846793005ULL;
constexpr uint64_t LCG_INCREMENT = 1442695040888963407ULL;
constexpr int LCG_HIGH_BITS_SHIFT = 33;
// Tries at a temporary name: each one taken already (by another run of the
// name) moves on to the next.
constexpr int TEMPORARY_NAME_TRIES = 100;
// Permission bits a replacing file takes from the earlier one.
constexpr mode_t PERMISSION_BITS = 0777;
constexpr mode_t OWNER_BITS = 0700;
constexpr mode_t OTHERS_BITS = 07;
constexpr int GROUP_SHIFT = 3;
// Tries at making the file at its own name: a file that stood there and is
// gone before it could be looked at (another run's, renamed away) is tried
// again once.
constexpr int OWN_NAME_TRIES = 2;
// Room for the names of a file's extended attributes; a file with more than
// fits carries some, and is written in place.
constexpr size_t ATTRIBUTE_NAMES_BYTES = 1024;
// The attribute that holds a file's access ACL, and the namespace of the
// user's own attributes: what a new file would not get.
constexpr const char* ACCESS_ACL_ATTRIBUTE = "system.posix_acl_access";
constexpr const char* USER_ATTRIBUTE_PREFIX = "user.";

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
// The errno of the first call on the file that failed: the open's, or, at
// the close, the stream's (a write, the close, the rename); 0 while none did.
int openFailure = 0;
// Whether something stood at the name that the run has left untouched: an
// earlier file is then kept, whatever failed.
bool earlierUntouched = false;
// Set by noteDuePathwayFile for the answer's message.
bool duePathwayNoted = false;
bool duePathwayHadEarlier = false;

// Errors that say the folder or the name forbids a new file, where writing
// the earlier file in place is still worth a try.
bool forbidsANewFile(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

// The user the programs run as, as the process started as it (they never
// change it): read from the auxiliary vector, with no system call.
uid_t runUser() { return static_cast<uid_t>(getauxval(AT_EUID)); }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes `name` when it is still the file `made`: another run of the same
// name may have put its own file there since. False when the run's file is
// still there.
bool removeIfStillOurs(const struct stat& made, const char* name) {
    struct stat named;
    if (::lstat(name, &named) != 0 || !sameFile(made, named)) return true;
    return ::unlink(name) == 0;
}

// Removes the file the run made for the pathway file open, if it made one;
// false when one it made is left.
bool removeMadeFile() {
    if (openPlacing == placing::temporary) return ::unlink(openPartialName.c_str()) == 0 || errno == ENOENT;
    if (openPlacing != placing::ownName) return true;
    struct stat made;
    return ::fstat(openDescriptor, &made) != 0 || removeIfStillOurs(made, openPathwayName.c_str());
}

// Whether the earlier file `name` carries what a new file would not get: an
// access ACL, or an attribute of the user namespace.
bool carriesOwnAttributes(const char* name) {
    char names[ATTRIBUTE_NAMES_BYTES];
    const ssize_t length = ::llistxattr(name, names, sizeof names);
    if (length < 0) return errno == ERANGE;
    for (const char* at = names; at < names + length; at += std::strlen(at) + 1)
        if (std::strcmp(at, ACCESS_ACL_ATTRIBUTE) == 0 ||
            std::strncmp(at, USER_ATTRIBUTE_PREFIX, std::strlen(USER_ATTRIBUTE_PREFIX)) == 0)
            return true;
    return false;
}

// Whether the folder of `name` is sticky and this run owns neither the
// earlier file `earlier` nor the folder, so that a rename over the file
// would be refused. Root may override the sticky bit.
bool stickyFolderForbidsTheRename(const std::string& name, const struct stat& earlier) {
    const uid_t user = runUser();
    if (user == 0 || earlier.st_uid == user) return false;
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    struct stat inside;
    return ::stat(folder.c_str(), &inside) == 0 && (inside.st_mode & S_ISVTX) && inside.st_uid != user;
}

// Fills the random part at the end of `name`, different at each call and
// in each process, without a system call.
void fillRandomPart(std::string& name) {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static uint64_t drawn = 0;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The stack's address differs between processes (ASLR); the time and
    // the count between calls.
    uint64_t bits = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
                    reinterpret_cast<uintptr_t>(&now) ^ (++drawn * DRAW_STEP);
    for (size_t k = name.size() - RANDOM_PART_LENGTH; k < name.size(); ++k) {
        bits = bits * LCG_MULTIPLIER + LCG_INCREMENT;
        name[k] = LETTERS[(bits >> LCG_HIGH_BITS_SHIFT) % (sizeof LETTERS - 1)];
    }
}

// A new file under a temporary name beside the earlier file `earlier`, with
// its permission bits and, where the run may, its owner and group; -1 with
// errno when none can be made. Until it has the earlier file's owner and
// group it gives its group and others only what the earlier file gives
// both (whoever opens it then keeps the descriptor); it is changed only
// where it differs from the earlier file. Where the run may not give it the
// earlier file's owner or group (a user other than root over another's
// file), it still takes the earlier file's bits.
int makeReplacement(const struct stat& earlier) {
    openPartialName = openPathwayName + PARTIAL_PATHWAY_INFIX + RANDOM_PART;
    const mode_t wanted = earlier.st_mode & PERMISSION_BITS;
    const mode_t groupAndOthers = (wanted >> GROUP_SHIFT) & wanted & OTHERS_BITS;
    const mode_t safeForAnyGroup = (wanted & OWNER_BITS) | (groupAndOthers << GROUP_SHIFT) | groupAndOthers;
    int descriptor = -1;
    for (int tries = 0; descriptor < 0 && tries < TEMPORARY_NAME_TRIES; ++tries) {
        fillRandomPart(openPartialName);
        descriptor = ::open(openPartialName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, safeForAnyGroup);
        if (descriptor < 0 && errno != EEXIST) return -1;
    }
    if (descriptor < 0) return -1;
    // Where the new file cannot be looked at, every change is made.
    struct stat made{};
    if (::fstat(descriptor, &made) != 0) made.st_uid = static_cast<uid_t>(-1);
    if (made.st_uid != earlier.st_uid || made.st_gid != earlier.st_gid) {
        if (::fchown(descriptor, earlier.st_uid, earlier.st_gid) != 0) {
            // Not the owner's, but perhaps still the group's.
            const int ignored = ::fchown(descriptor, static_cast<uid_t>(-1), earlier.st_gid);
            (void)ignored;
        }
    }
    const bool unknown = made.st_uid == static_cast<uid_t>(-1);
    if (unknown || (made.st_mode & PERMISSION_BITS) != wanted) ::fchmod(descriptor, wanted);
    return descriptor;
}

// Opens the earlier file `name` where it stands, emptied; never makes one.
int openInPlace(const char* name) {
    const int inPlace = ::open(name, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (inPlace >= 0) openPlacing = placing::inPlace;
    return inPlace;
}

// The descriptor of the pathway file `name`, placed as pathway_file.h says;
// -1 with errno when it cannot be opened.
int openPlaced(const std::string& fileName) {
    const char* name = fileName.c_str();
    for (int tries = 0; tries < OWN_NAME_TRIES; ++tries) {
        const int made = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made >= 0) {
            openPlacing = placing::ownName;
            return made;
        }
        if (errno != EEXIST) return -1;
        struct stat earlier;
        if (::lstat(name, &earlier) != 0) continue;
        earlierUntouched = S_ISREG(earlier.st_mode);
        if (!S_ISREG(earlier.st_mode) || earlier.st_nlink > 1) break;
        // What kept the user from writing the earlier file still keeps
        // them from replacing it.
        if (::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) return -1;
        if (carriesOwnAttributes(name) || stickyFolderForbidsTheRename(fileName, earlier)) return openInPlace(name);
        const int replacement = makeReplacement(earlier);
        if (replacement >= 0) {
            openPlacing = placing::temporary;
            return replacement;
        }
        if (!forbidsANewFile(errno)) return -1;
        return openInPlace(name);
    }
    // A link, a file of several names, or what is not a file at all: written
    // where it is, through the link.
    const int inPlace = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (inPlace >= 0) {
        openPlacing = placing::inPlace;
        return inPlace;
    }
    // Only a file at the link's end is an earlier pathway kept.
    const int why = errno;
    struct stat target;
    earlierUntouched = ::stat(name, &target) == 0 && S_ISREG(target.st_mode);
    errno = why;
    return -1;
}

}  // namespace

void noteDuePathwayFile(const char* fileName) {
    if (!answerInProgress()) return;
    struct stat earlier;
    duePathwayHadEarlier = ::lstat(fileName, &earlier) == 0;
    duePathwayNoted = true;
}

void openPathwayFile(pathwayStream& file, const std::string& fileName) {
    // An answer reached from inside another file's writing (a run with no
    // memory reserve) leaves nothing of that file behind.
    removeMadeFile();
    openPlacing = placing::none;
    openFailure = 0;
    earlierUntouched = false;
    // Named before anything is made: an answer started by this allocation
    // finds no file open.
    openPathwayName = fileName;
    const int descriptor = openPlaced(fileName);
    if (descriptor < 0) {
        openFailure = errno;
        return;
    }
    // Opened in place, the earlier file is emptied; a new file leaves it be.
    if (openPlacing != placing::temporary) earlierUntouched = false;
    openDescriptor = descriptor;
    if (pathwayFileOpenedHook) pathwayFileOpenedHook();
    file.attach(descriptor);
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
    const bool removed = removeMadeFile();
    if (openPlacing == placing::temporary)
        std::cerr << "an earlier one is kept";
    else if (openPlacing == placing::ownName)
        std::cerr << (removed ? "it is removed" : "it is left and may be incomplete");
    else
        std::cerr << "it is incomplete";
    if (!removed && openPlacing == placing::temporary) std::cerr << "; " << openPartialName << " is left";
    std::cerr << std::endl;
}

bool closePathwayFile(pathwayStream& file, const std::string& fileName) {
    bool whole = false;
    bool madeFileLeft = false;
    bool writtenInPlace = false;
    const placing placed = openPlacing;
    if (file.is_open()) {
        // Taken before the close, to tell afterwards whether the name still
        // holds this run's file.
        struct stat made{};
        const bool known =
            placed != placing::temporary && placed != placing::none && ::fstat(file.buffer.descriptor, &made) == 0;
        // Only the outcome of the last write and of the closing tells whether
        // the whole file reached the disk.
        whole = file.closeDescriptor();
        if (whole && placed == placing::temporary && std::rename(openPartialName.c_str(), fileName.c_str()) != 0) {
            file.fail(errno);
            whole = false;
        }
        if (!whole && placed == placing::temporary) madeFileLeft = ::unlink(openPartialName.c_str()) != 0;
        if (!whole && placed == placing::ownName) madeFileLeft = !known || !removeIfStillOurs(made, fileName.c_str());
        // A device or a pipe written through a link holds no file.
        writtenInPlace = placed == placing::inPlace && known && S_ISREG(made.st_mode);
        openFailure = file.failure();
    }
    openPlacing = placing::none;
    openDescriptor = -1;
    duePathwayNoted = false;
    if (whole) return true;
    std::cout.flush();
    std::cerr << programName << ": " << fileName << ": the pathway file cannot be written";
    if (openFailure) std::cerr << ": " << std::strerror(openFailure);
    if (earlierUntouched)
        std::cerr << "; an earlier one is kept";
    else if (writtenInPlace)
        std::cerr << "; it is incomplete";
    else if (madeFileLeft && placed == placing::ownName)
        std::cerr << "; it is left and may be incomplete";
    if (madeFileLeft && placed == placing::temporary) std::cerr << "; " << openPartialName << " is left";
    std::cerr << std::endl;
    openFailure = 0;
    earlierUntouched = false;
    pathwayFileLost = true;
    return false;
}

int finishedRunStatus() { return pathwayFileLost ? REFUSAL_STATUS : 0; }
