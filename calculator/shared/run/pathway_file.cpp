// Opening, putting in place and abandoning a pathway file (pathway_file.h).
#include "calculator/shared/run/pathway_file.h"

#include <fcntl.h>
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
// Looks at what stands at the name: a file that stood there and is gone
// before it could be looked at (another run's, renamed away), or that is
// another by the time it is opened, is looked at again, twice at most.
constexpr int LOOK_TRIES = 3;
// Room for the names of a file's extended attributes; a file with more than
// fits carries some, and is written in place.
constexpr size_t ATTRIBUTE_NAMES_BYTES = 1024;
// The id the kernel shows for an owner or group that has none in the user
// namespace (its default overflowuid and overflowgid), the identity map of
// the first user namespace, and room for reading the map of the process's.
constexpr uid_t OVERFLOW_ID = 65534;
constexpr unsigned long WHOLE_ID_RANGE = 4294967295UL;
constexpr size_t UID_MAP_BYTES = 256;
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

// What a pathway file that could not be written whole leaves at its name.
enum class leftAtName {
    nothing,       // nothing of the run's, nor an earlier file
    earlierKept,   // an earlier file, untouched
    incomplete,    // the earlier file, emptied and partly written
    madeFileLeft,  // a file the run made there that it could not remove
};

// The pathway file open: its name and, for one under a temporary name, that
// name; kept apart so that an answer ending from inside an allocation can
// remove the file without building a name.
std::string openPathwayName;
std::string openPartialName;
placing openPlacing = placing::none;
int openDescriptor = -1;
// The stream writing it, while it is open: it knows whether a file written
// in place has been emptied yet.
const pathwayStream* openStream = nullptr;
// Which file a name or a descriptor is, and whether it is a regular one.
struct fileSeen {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
};
fileSeen seenAs(const struct stat& s) { return fileSeen{s.st_dev, s.st_ino, s.st_mode}; }
bool sameFile(const fileSeen& a, const fileSeen& b) { return a.device == b.device && a.inode == b.inode; }

// What the file opened was when it was opened (fstat); `openMadeKnown`
// where it could be looked at.
fileSeen openMade;
bool openMadeKnown = false;
// The errno of the first call on the file that failed: the open's, or, at
// the close, the stream's (a write, the close, the rename); 0 while none did.
int openFailure = 0;
// Whether something stood at the name that the run has left untouched: an
// earlier file is then kept, whatever failed.
bool earlierUntouched = false;
// A temporary file the run could not remove.
bool partialLeft = false;
// A file written in place that an earlier open of this run, broken off by
// an answer, had already emptied: found again, it is not whole.
fileSeen emptiedBefore;
bool someFileEmptiedBefore = false;
// Set where the file written in place was made by the open, through a link
// to nothing: there was no earlier file to keep.
bool madeThroughLink = false;
// Set when an interrupt ended an open that waited (a FIFO without a
// reader): the answer's own pathway file is then not waited for again.
bool openEndedByInterrupt = false;
// Set by noteDuePathwayFile for the answer's message.
bool duePathwayNoted = false;
bool duePathwayHadEarlier = false;

// What an open returns where the name must be looked at again (what stood
// there changed between the look and the open), and where the earlier file
// is to be written in place instead of replaced.
constexpr int LOOK_AGAIN = -2;
constexpr int WRITE_IN_PLACE = -3;

// Errors that say the folder or the name forbids a new file, where writing
// the earlier file in place is still worth a try.
bool forbidsANewFile(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

// Notes in openMade which file `descriptor` is; false where it cannot be
// looked at.
bool lookAt(int descriptor) {
    struct stat opened;
    if (::fstat(descriptor, &opened) != 0) return false;
    openMade = seenAs(opened);
    return true;
}

bool isRegularInPlace() { return openPlacing == placing::inPlace && openMadeKnown && S_ISREG(openMade.mode); }

// Removes `name` when it is still the file `made`: another run of the same
// name may have put its own file there since. False when the run's file is
// still there.
bool removeIfStillOurs(const fileSeen& made, const char* name) {
    struct stat named;
    if (::lstat(name, &named) != 0 || !sameFile(made, seenAs(named))) return true;
    return ::unlink(name) == 0;
}

// Removes the file the run made for the pathway file open, if it made one;
// false when one it made is left.
bool removeMadeFile() {
    if (openPlacing == placing::temporary) return ::unlink(openPartialName.c_str()) == 0 || errno == ENOENT;
    if (openPlacing != placing::ownName) return true;
    // A file that could not be looked at cannot be told from another's.
    return openMadeKnown && removeIfStillOurs(openMade, openPathwayName.c_str());
}

// What is left at the name of the pathway file opened as `placed`, once
// what the run made is removed (`removed` false where that failed).
leftAtName whatIsLeft(placing placed, bool removed) {
    switch (placed) {
        case placing::none:
        case placing::temporary:
            if (earlierUntouched) return leftAtName::earlierKept;
            return someFileEmptiedBefore ? leftAtName::incomplete : leftAtName::nothing;
        case placing::ownName:
            return removed ? leftAtName::nothing : leftAtName::madeFileLeft;
        case placing::inPlace:
            break;
    }
    // A device or a pipe written through a link holds no file.
    if (!openMadeKnown || !S_ISREG(openMade.mode)) return leftAtName::nothing;
    const bool emptiedEarlier = someFileEmptiedBefore && sameFile(emptiedBefore, openMade);
    const bool whole = openStream && openStream->holdsEarlierContent() && !emptiedEarlier;
    return whole ? leftAtName::earlierKept : leftAtName::incomplete;
}

// The end of a message on a pathway file that could not be written whole:
// "; " and what is left at its name, then "; TEMPORARY is left" where its
// temporary file could not be removed. Allocates nothing: the answer that
// ran out of memory says it too.
void sayWhatIsLeft(leftAtName left) {
    switch (left) {
        case leftAtName::nothing:
            break;
        case leftAtName::earlierKept:
            std::cerr << "; an earlier one is kept";
            break;
        case leftAtName::incomplete:
            std::cerr << "; it is incomplete";
            break;
        case leftAtName::madeFileLeft:
            std::cerr << "; it is left and may be incomplete";
            break;
    }
    if (partialLeft) std::cerr << "; " << openPartialName << " is left";
    std::cerr << std::endl;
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

// Whether the symbolic link `name`, looked at as `link`, stands in a sticky
// folder that others may write and belongs neither to the run's user nor to
// the folder's owner: someone else may have planted it there to have the
// run write through it. The kernel refuses to follow such a link only where
// fs.protected_symlinks is set; the run refuses it everywhere, by the same
// rule.
bool plantedLink(const std::string& name, const struct stat& link) {
    if (link.st_uid == ::geteuid()) return false;
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    struct stat inside;
    if (::stat(folder.c_str(), &inside) != 0) return false;
    return (inside.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH) && inside.st_uid != link.st_uid;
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

// Whether the process runs in a user namespace of its own (as in a rootless
// container), read from /proc/self/uid_map: outside one the map is the
// whole identity, "0 0 4294967295". Where it cannot be read, it may.
bool inAUserNamespace() {
    const int map = ::open("/proc/self/uid_map", O_RDONLY | O_CLOEXEC);
    if (map < 0) return true;
    char text[UID_MAP_BYTES];
    const ssize_t length = ::read(map, text, sizeof text - 1);
    ::close(map);
    if (length <= 0) return true;
    text[length] = 0;
    // One line of the identity, and nothing after it.
    unsigned long inside = 1, outside = 1, count = 0;
    int end = 0;
    const bool read = std::sscanf(text, "%lu %lu %lu %n", &inside, &outside, &count, &end) == 3;
    const bool whole = read && inside == 0 && outside == 0 && count == WHOLE_ID_RANGE && text[end] == 0;
    return !whole;
}

// Whether the earlier file's owner or group may be one the user namespace
// has no id for: the kernel shows such an id as its overflow id, which a
// change of owner would give to whoever that id is there (in a rootless
// container, one of the container's own users).
bool mayHaveNoId(const struct stat& earlier) {
    return (earlier.st_uid == OVERFLOW_ID || earlier.st_gid == OVERFLOW_ID) && inAUserNamespace();
}

// Gives up the temporary file `descriptor`, still the run's own, so that
// the earlier file is written in place: WRITE_IN_PLACE, or -1 with errno
// where it could not be removed (it is then named).
int giveUpReplacement(int descriptor) {
    ::close(descriptor);
    if (::unlink(openPartialName.c_str()) == 0) return WRITE_IN_PLACE;
    partialLeft = true;
    return -1;
}

// A new file under a temporary name beside the earlier file `earlier`, with
// its owner, group and permission bits and no ACL of its own; -1 with errno
// when none can be made, WRITE_IN_PLACE where the run cannot give it all of
// that (a user other than root over another's file or over their own file
// of a group they have left, root in a user namespace where the owner has no
// uid, root without CAP_FOWNER), so that the earlier file is written in
// place instead. Until it has the earlier file's owner and group it gives
// its group and others only what the earlier file gives both (whoever opens
// it then keeps the descriptor); it is changed only where it differs.
int makeReplacement(const struct stat& earlier) {
    if (mayHaveNoId(earlier)) return WRITE_IN_PLACE;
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
    // A folder's default ACL gives a new file an access ACL, which the
    // earlier file did not have (it would be written in place) and which the
    // change of mode below would widen: it goes before anything is written.
    // Looked for first: a look writes nothing, where a removal of none would.
    if (::fgetxattr(descriptor, ACCESS_ACL_ATTRIBUTE, nullptr, 0) >= 0
            ? ::fremovexattr(descriptor, ACCESS_ACL_ATTRIBUTE) != 0
            : errno != ENODATA && errno != EOPNOTSUPP)
        return giveUpReplacement(descriptor);
    struct stat made;
    if (::fstat(descriptor, &made) != 0) return giveUpReplacement(descriptor);
    const bool givenAway = made.st_uid != earlier.st_uid;
    if ((givenAway || made.st_gid != earlier.st_gid) &&
        ::fchown(descriptor, earlier.st_uid, earlier.st_gid) != 0)
        return giveUpReplacement(descriptor);
    // Once the file is another user's, the change of its mode also proves
    // that the run may remove it from a sticky folder should its writing
    // fail: one capability (CAP_FOWNER) grants both. Where the run lacks it,
    // the file is made the run's again, to be removed.
    if (givenAway || (made.st_mode & PERMISSION_BITS) != wanted) {
        if (::fchmod(descriptor, wanted) != 0) {
            if (givenAway) {
                const int ignored = ::fchown(descriptor, made.st_uid, made.st_gid);
                (void)ignored;
            }
            return giveUpReplacement(descriptor);
        }
    }
    return descriptor;
}

// Opens what stands at `name`, looked at as `earlier`, where it stands: the
// file that was looked at, else LOOK_AGAIN; -1 with errno when it cannot be
// opened. Not emptied: its stream empties it at its first write. All but a
// regular file of one name are opened as a new file would be (O_CREAT), so
// the kernel's rules for files others put in a sticky folder
// (fs.protected_fifos, fs.protected_regular) hold as for any writer; only a
// symbolic link is followed (a link to nothing makes its target, as any open
// through it would). A FIFO at the name waits for a reader, and an interrupt
// ends the wait.
int openWhereItStands(const char* name, const struct stat& earlier) {
    const bool link = S_ISLNK(earlier.st_mode);
    const bool regular = S_ISREG(earlier.st_mode);
    const bool asANewFile = !regular || earlier.st_nlink > 1;
    const int flags = O_WRONLY | O_CLOEXEC | (asANewFile ? O_CREAT : 0) | (link ? 0 : O_NOFOLLOW);
    struct stat target;
    const bool targetFound = link && ::stat(name, &target) == 0;
    madeThroughLink = link && !targetFound && errno == ENOENT;
    // Without a reader a FIFO answers ENXIO at once; only then is it waited
    // for.
    int descriptor = ::open(name, flags | O_NONBLOCK, 0666);
    if (descriptor < 0 && errno == ENXIO && !regular) descriptor = openEndedByAnInterrupt(name, flags, 0666);
    if (descriptor < 0) {
        // What was looked at is gone, or is now a link or a FIFO.
        if (!link && (errno == ENOENT || errno == ELOOP || (regular && errno == ENXIO))) return LOOK_AGAIN;
        // Only a file at the link's end is an earlier pathway kept.
        if (link) earlierUntouched = targetFound && S_ISREG(target.st_mode);
        return -1;
    }
    openMadeKnown = lookAt(descriptor);
    if (!link && (!openMadeKnown || !sameFile(openMade, seenAs(earlier)))) {
        ::close(descriptor);
        return LOOK_AGAIN;
    }
    // O_NONBLOCK was for the open: a FIFO or a device is then written as any
    // writer writes it (a regular file ignores the flag).
    if (!(openMadeKnown && S_ISREG(openMade.mode))) ::fcntl(descriptor, F_SETFL, 0);
    openPlacing = placing::inPlace;
    return descriptor;
}

// The descriptor of the pathway file `name`, placed as pathway_file.h says;
// -1 with errno when it cannot be opened.
int openPlaced(const std::string& fileName) {
    const char* name = fileName.c_str();
    for (int tries = 0; tries < LOOK_TRIES; ++tries) {
        const int made = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made >= 0) {
            openPlacing = placing::ownName;
            openMadeKnown = lookAt(made);
            return made;
        }
        if (errno != EEXIST) return -1;
        struct stat earlier;
        earlierUntouched = false;
        if (::lstat(name, &earlier) != 0) continue;
        earlierUntouched =
            S_ISREG(earlier.st_mode) && !(someFileEmptiedBefore && sameFile(emptiedBefore, seenAs(earlier)));
        if (S_ISREG(earlier.st_mode) && earlier.st_nlink == 1) {
            // What kept the user from writing the earlier file still keeps
            // them from replacing it.
            if (::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) return -1;
            if (!carriesOwnAttributes(name)) {
                const int replacement = makeReplacement(earlier);
                if (replacement >= 0) {
                    openPlacing = placing::temporary;
                    return replacement;
                }
                if (replacement != WRITE_IN_PLACE && !forbidsANewFile(errno)) return -1;
                if (partialLeft) return -1;
            }
        } else if (S_ISLNK(earlier.st_mode) && plantedLink(fileName, earlier)) {
            errno = EACCES;
            return -1;
        }
        const int inPlace = openWhereItStands(name, earlier);
        if (inPlace != LOOK_AGAIN) return inPlace;
    }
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
    // memory reserve) leaves nothing of that file behind; a file it was
    // writing in place is no longer whole.
    removeMadeFile();
    someFileEmptiedBefore = isRegularInPlace() && !(openStream && openStream->holdsEarlierContent());
    if (someFileEmptiedBefore) emptiedBefore = openMade;
    openPlacing = placing::none;
    openStream = nullptr;
    openMadeKnown = false;
    madeThroughLink = false;
    openFailure = 0;
    earlierUntouched = false;
    partialLeft = false;
    // Named before anything is made: an answer started by this allocation
    // finds no file open.
    openPathwayName = fileName;
    // The answer to an interrupt that ended a wait for this file's reader
    // does not wait again.
    const int descriptor = openEndedByInterrupt ? (errno = EINTR, -1) : openPlaced(fileName);
    if (descriptor < 0) {
        openFailure = errno;
        if (openFailure == EINTR && interruptSignal > 0) {
            openEndedByInterrupt = true;
            // The open is a safe point: the writer has changed nothing yet.
            pollInterrupt();
        }
        return;
    }
    // Written in place, the earlier file is emptied at the first write; a
    // new file leaves it be.
    if (openPlacing != placing::temporary) earlierUntouched = false;
    openDescriptor = descriptor;
    openStream = &file;
    file.buffer.emptyAtFirstDrain = isRegularInPlace() && !madeThroughLink;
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
    std::cerr << openPathwayName << ": out of memory while the pathway file was written";
    const bool removed = removeMadeFile();
    partialLeft = !removed && openPlacing == placing::temporary;
    sayWhatIsLeft(whatIsLeft(openPlacing, removed));
}

bool closePathwayFile(pathwayStream& file, const std::string& fileName) {
    bool whole = false;
    bool removed = true;
    const placing placed = openPlacing;
    if (file.is_open()) {
        // Only the outcome of the last write and of the closing tells whether
        // the whole file reached the disk.
        whole = file.closeDescriptor();
        if (whole && placed == placing::temporary && std::rename(openPartialName.c_str(), fileName.c_str()) != 0) {
            file.fail(errno);
            whole = false;
        }
        if (!whole) removed = removeMadeFile();
        if (!removed && placed == placing::temporary) partialLeft = true;
        openFailure = file.failure();
    }
    const leftAtName left = whatIsLeft(placed, removed);
    openPlacing = placing::none;
    openStream = nullptr;
    openDescriptor = -1;
    duePathwayNoted = false;
    someFileEmptiedBefore = false;
    if (whole) return true;
    std::cout.flush();
    std::cerr << programName << ": " << fileName << ": the pathway file cannot be written";
    if (openFailure) std::cerr << ": " << std::strerror(openFailure);
    sayWhatIsLeft(left);
    openFailure = 0;
    earlierUntouched = false;
    partialLeft = false;
    pathwayFileLost = true;
    return false;
}

int finishedRunStatus() { return pathwayFileLost ? REFUSAL_STATUS : 0; }
