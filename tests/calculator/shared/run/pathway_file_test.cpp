// What stands at a pathway file's name before a run, through every pathway
// writer as built (veltrix, the suite's graph writer, its battery and its
// string writer): what protected an earlier file still protects it, a run
// touches no file it did not make, a full disk keeps the earlier file whole,
// and two runs of one name each put only their own file in place; a write,
// a close or a rename that fails says why and what is left. Each run goes in
// a folder "run" of its own; cases that need a user other than root run as
// the unprivileged user when the test runs as root, from a copy of the
// program that user can reach. Failures no file system here gives at will
// (a close that fails) are injected by tracing the run's system calls.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculator/shared/run/pathway_file.h"
#include "tests/calculator/test_support.h"

namespace {

namespace fs = std::filesystem;

// An earlier pathway longer than any the runs write, and than a stream's
// buffer: a file written in place that was not emptied keeps a tail of it.
const std::string EARLIER = [] {
    std::string text;
    while (text.size() < 3 * 8192) text += "an earlier pathway\n";
    return text;
}();
const char* const USERS_OWN = "a file of the user's";

// A way a pathway file is written: the program, its arguments, the input it
// reads in its folder, and the files it writes.
struct pathwayWriter {
    const char* name;
    const char* binary;
    const char* args;
    const char* pathway;
    const char* result;
};

std::vector<pathwayWriter> writers() {
    std::vector<pathwayWriter> all = {{"veltrix", VELTRIX_BINARY, "chain9", "chain9Pathway", "chain9Out"}};
#ifdef VELTRIX_SUITE_BINARY
    all.push_back({"suiteGraph", VELTRIX_SUITE_BINARY, "chain9 -runStrings=0", "chain9Pathway", "chain9Out"});
    all.push_back({"battery", VELTRIX_SUITE_BINARY, "list -runStrings=0 -algoType=4 -searchDepth=0", "p", "listOut"});
    all.push_back({"strings", VELTRIX_SUITE_BINARY, "in.txt", "in.txt_0_Pathway", "in.txtOut"});
#endif
    return all;
}

bool isBattery(const pathwayWriter& w) { return std::string(w.name) == "battery"; }

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The input of `w` in `folder`; the battery's list names `lines`.
void layOutInput(const std::string& folder, const pathwayWriter& w, const std::string& list = "list",
                 const std::vector<std::string>& lines = {"p"}) {
    const std::string chain9 = readFile(testData("suite/search/chain9.mol"));
    if (std::string(w.name) == "strings") {
        writeFile(folder + "/in.txt", "abab\n");
    } else if (isBattery(w)) {
        fs::create_directories(folder + "/unitTests/mol");
        std::string text;
        for (const std::string& line : lines) {
            writeFile(folder + "/unitTests/mol/" + line + ".mol", chain9);
            text += line + "\n";
        }
        writeFile(folder + "/" + list, text);
    } else {
        writeFile(folder + "/chain9.mol", chain9);
    }
}

// A run of one writer in `dir`/run, and what it found there.
struct pathwayRun {
    pathwayWriter writer;
    std::string dir;
    std::string folder;   // dir/run
    std::string pathway;  // its pathway file
    std::string fresh;    // the pathway the writer writes where nothing stood
    std::optional<otherUser> user;
    std::shared_ptr<const reachableProgram> program = {};  // the writer's program as `user` reaches it
    // A command the program is run through (a user namespace, fewer
    // capabilities), or "".
    std::string launcher = {};
    // Run as root of a user namespace that maps many ids (runAsMappedRoot).
    bool mappedNamespace = false;
};

// The ids of a user namespace as a rootless container maps them: 65536 ids
// from MAPPED_BASE on, so that root there is MAPPED_BASE here and the
// kernel's overflow id (65534) is an id of the namespace's own.
constexpr uid_t MAPPED_BASE = 100000;
constexpr unsigned MAPPED_COUNT = 65536;

// Runs the shell command `command` as root of a new user namespace of that
// map (the test, root, writes the map for its child); its raw wait status.
int runAsMappedRoot(const std::string& command) {
    int unshared[2], mapped[2];
    if (::pipe(unshared) != 0 || ::pipe(mapped) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        char go = 0;
        const bool ready = ::unshare(CLONE_NEWUSER) == 0;
        if (::write(unshared[1], &go, 1) != 1 || !ready || ::read(mapped[0], &go, 1) != 1 || go != 1) _exit(125);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(0, 0, 0) != 0 || ::setresuid(0, 0, 0) != 0) _exit(126);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    char go = 0;
    bool ready = ::read(unshared[0], &go, 1) == 1;
    const std::string map = "0 " + std::to_string(MAPPED_BASE) + " " + std::to_string(MAPPED_COUNT) + "\n";
    for (const char* which : {"uid_map", "gid_map"}) {
        std::ofstream file("/proc/" + std::to_string(child) + "/" + which);
        ready = ready && (file << map).flush().good();
    }
    go = ready ? 1 : 0;
    const ssize_t told = ::write(mapped[1], &go, 1);
    (void)told;
    for (int end : {unshared[0], unshared[1], mapped[0], mapped[1]}) ::close(end);
    int raw = 0;
    while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    return raw;
}

std::string consoleCommand(const pathwayRun& run, const std::string& args, const std::string& console) {
    const std::string binary = run.program ? run.program->path : std::string(run.writer.binary);
    return "cd '" + run.folder + "' && exec " + run.launcher + " '" + binary + "' " + args + " > '" + run.dir + "/" + console +
           ".out' 2> '" + run.dir + "/" + console + ".err'";
}

runResult runWriter(const pathwayRun& run, const std::string& args, const std::string& console = "console") {
    const std::string command = consoleCommand(run, args, console);
    const int raw = run.mappedNamespace ? runAsMappedRoot(command) : runShell(command, run.user);
    runResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(run.dir + "/" + console + ".out");
    r.err = readFile(run.dir + "/" + console + ".err");
    return r;
}

std::string freshPathway(const pathwayWriter& w) {
    scratchFolder dir;
    pathwayRun run{w, dir.path, dir.file("run"), dir.file("run/") + w.pathway, "", std::nullopt};
    fs::create_directory(run.folder);
    layOutInput(run.folder, w);
    runWriter(run, w.args);
    return readFile(run.pathway);
}

mode_t permissionsOf(const std::string& path) {
    struct stat s;
    return ::lstat(path.c_str(), &s) == 0 ? s.st_mode & 07777 : 0;
}

uid_t ownerOf(const std::string& path) {
    struct stat s;
    return ::lstat(path.c_str(), &s) == 0 ? s.st_uid : static_cast<uid_t>(-1);
}

// The names in the run's folder besides the input and what every run writes:
// a temporary name left behind shows here.
std::vector<std::string> leftBesides(const pathwayRun& run, const std::vector<std::string>& expected) {
    std::vector<std::string> left;
    for (const std::string& name : filesIn(run.folder)) {
        const bool input = name == "chain9.mol" || name == "in.txt" || name == "list" || name == "unitTests";
        const bool written = name == run.writer.result || name == run.writer.pathway;
        if (!input && !written && std::find(expected.begin(), expected.end(), name) == expected.end())
            left.push_back(name);
    }
    return left;
}

std::string programOf(const pathwayRun& run) { return fs::path(run.writer.binary).filename().string(); }

std::string lostMessage(const pathwayRun& run) {
    return programOf(run) + ": " + run.writer.pathway + ": the pathway file cannot be written";
}

std::string unwrittenResultMessage(const pathwayRun& run) {
    return programOf(run) + ": " + run.writer.result + ": the result file cannot be written";
}

// A tmpfs mounted on a folder for as long as it lives, where the test may
// mount one (root, as CI runs).
struct mountedTmpfs {
    explicit mountedTmpfs(const std::string& at) : path(at) {
        mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=4m,mode=0777") == 0;
    }
    ~mountedTmpfs() {
        if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    }
    // Leaves no inode free for a new file.
    bool fillInodes() const {
        struct statvfs s;
        if (::statvfs(path.c_str(), &s) != 0) return false;
        const std::string options = "nr_inodes=" + std::to_string(s.f_files - s.f_ffree);
        return ::mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
    }
    std::string path;
    bool mounted = false;
};

// Whether this process may trace a child of its own: a sandbox can forbid
// ptrace, and then no run can be held back.
bool childrenCanBeTraced() {
    const pid_t child = fork();
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(1);
        raise(SIGSTOP);
        _exit(0);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    const bool traced = WIFSTOPPED(raw);
    if (traced) {
        kill(child, SIGKILL);
        waitpid(child, &raw, 0);
    }
    return traced;
}

#if defined(__x86_64__)
// The registers of the traced process `pid`, stopped at a system call.
std::optional<user_regs_struct> registersOf(pid_t pid) {
    user_regs_struct regs;
    if (ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) return std::nullopt;
    return regs;
}

// Whether the stop `regs` shows is a system call's entry: the return value
// is not there yet.
bool enteringCall(const user_regs_struct& regs) { return static_cast<long long>(regs.rax) == -ENOSYS; }

// The text at `address` in the traced process `pid`, up to its NUL.
std::string textIn(pid_t pid, unsigned long long address) {
    constexpr size_t MOST = 4096;
    std::string text;
    while (text.size() < MOST) {
        errno = 0;
        const long word = ptrace(PTRACE_PEEKDATA, pid, address + text.size(), nullptr);
        if (errno) break;
        const char* bytes = reinterpret_cast<const char*>(&word);
        for (size_t k = 0; k < sizeof word; ++k) {
            if (!bytes[k]) return text;
            text += bytes[k];
        }
    }
    return text;
}
#endif

// A writer's run traced system call by system call, as a debugger traces it
// (the programs are linked statically: nothing can be preloaded into them).
struct tracedRun {
    pid_t pid = -1;
    bool ended = false;
    int raw = 0;  // the wait status, once it ended

    // Starts the writer of `run` with `args`, its console under `console`.
    tracedRun(const pathwayRun& run, const std::string& args, const std::string& console) {
        const std::string command = consoleCommand(run, args, console);
        pid = fork();
        if (pid == 0) {
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            execShellAs(command, run.user);
        }
        waitpid(pid, &raw, 0);
        ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    }
    tracedRun(const tracedRun&) = delete;
    tracedRun& operator=(const tracedRun&) = delete;

#if defined(__x86_64__)
    // Lets the run go on to the next system call stop (an entry or an exit)
    // at which `here` holds, and holds it there; false once it ended.
    bool runUntil(const std::function<bool(const user_regs_struct&)>& here) {
        int signal = 0;
        while (!ended) {
            ptrace(PTRACE_SYSCALL, pid, nullptr, signal);
            signal = 0;
            if (waitpid(pid, &raw, 0) != pid || WIFEXITED(raw) || WIFSIGNALED(raw)) {
                ended = true;
                break;
            }
            const int stop = WSTOPSIG(raw);
            if (stop == (SIGTRAP | 0x80)) {
                const std::optional<user_regs_struct> regs = registersOf(pid);
                if (regs && here(*regs)) return true;
            } else if (stop != SIGTRAP) {
                // A signal of its own goes on to it; the exec's stop does not.
                signal = stop;
            }
        }
        return false;
    }
    // Makes the system call it is held at the exit of return `value`.
    void setReturn(long long value) {
        std::optional<user_regs_struct> regs = registersOf(pid);
        if (!regs) return;
        regs->rax = static_cast<unsigned long long>(value);
        ptrace(PTRACE_SETREGS, pid, nullptr, &*regs);
    }
#endif

    // Lets it run to its end, untraced.
    void finish() {
        if (ended) return;
        ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
        waitpid(pid, &raw, 0);
        ended = true;
    }
    int status() const { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }
};

#if defined(__x86_64__)
// Whether the stop `regs` shows is the entry of a rename: the call a run
// puts its file in place with.
bool enteringRename(const user_regs_struct& regs) {
    const auto call = static_cast<long long>(regs.orig_rax);
    return enteringCall(regs) && (call == SYS_rename || call == SYS_renameat || call == SYS_renameat2);
}

// Lets `traced` run until it opens a file whose name `chosen` picks; the
// descriptor, or -1 when it opened none before it ended.
long long descriptorOfOpened(tracedRun& traced, const std::function<bool(const std::string&)>& chosen) {
    long long descriptor = -1;
    std::string opening;
    traced.runUntil([&](const user_regs_struct& regs) {
        const auto call = static_cast<long long>(regs.orig_rax);
        if (call != SYS_open && call != SYS_openat && call != SYS_creat) return false;
        if (enteringCall(regs)) {
            opening = textIn(traced.pid, call == SYS_openat ? regs.rsi : regs.rdi);
            return false;
        }
        const auto opened = static_cast<long long>(regs.rax);
        if (opened < 0 || !chosen(opening)) return false;
        descriptor = opened;
        return true;
    });
    return descriptor;
}

// Lets `traced` run until it enters (or, with `exit`, leaves) system call
// `call` on `descriptor`; false when it ended first.
bool heldAtCallOn(tracedRun& traced, long long call, long long descriptor, bool exit) {
    return traced.runUntil([&](const user_regs_struct& regs) {
        return static_cast<long long>(regs.orig_rax) == call && static_cast<long long>(regs.rdi) == descriptor &&
               enteringCall(regs) != exit;
    });
}
#endif

// Runs the writer of `run` with the first `call` (SYS_write or SYS_close) on
// the file whose name `chosen` picks made to return `returned` (-errno for a
// failure), as a full disk or a lost write at the close would make it fail.
runResult runWithFailingCall(const pathwayRun& run, const std::function<bool(const std::string&)>& chosen,
                             long long call, long long returned) {
    runResult r;
#if defined(__x86_64__)
    tracedRun traced(run, run.writer.args, "console");
    const long long descriptor = descriptorOfOpened(traced, chosen);
    EXPECT_GE(descriptor, 0) << "the run opened no such file";
    if (descriptor >= 0 && heldAtCallOn(traced, call, descriptor, true)) traced.setReturn(returned);
    traced.finish();
    r.status = traced.status();
    r.err = readFile(run.dir + "/console.err");
#else
    (void)run, (void)chosen, (void)call, (void)returned;
#endif
    return r;
}

// Runs `run` held back as it enters the rename that puts its file in place,
// runs the writer a second time meanwhile, then lets the first go on. The
// results of the first and the second run.
std::pair<runResult, runResult> runTwiceAtOnce(const pathwayRun& run) {
    std::pair<runResult, runResult> results;
    tracedRun first(run, run.writer.args, "first");
#if defined(__x86_64__)
    EXPECT_TRUE(first.runUntil(enteringRename)) << "the first run put no file in place by a rename";
#endif
    results.second = runWriter(run, run.writer.args, "second");
    first.finish();
    results.first.status = first.status();
    results.first.err = readFile(run.dir + "/first.err");
    return results;
}

struct earlierFileCase {
    const char* name;
    bool asUserOtherThanRoot;  // run as the unprivileged user under root
    bool needsRoot;
    bool batteryOnly;
    // Lays out what stands in the run's folder before it (the input is
    // there), runs it and checks what it left.
    void (*runAndCheck)(const pathwayRun& run);
};
void PrintTo(const earlierFileCase& c, std::ostream* out) { *out << c.name; }

void readOnlyEarlierFile(const pathwayRun& run) {
    writeFile(run.pathway, EARLIER);
    fs::permissions(run.pathway, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const uid_t owner = ownerOf(run.pathway);
    const runResult r = runWriter(run, run.writer.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(lostMessage(run) + ": " + std::strerror(EACCES) + "; an earlier one is kept\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(readFile(run.pathway), EARLIER);
    EXPECT_EQ(permissionsOf(run.pathway), 0444u);
    EXPECT_EQ(ownerOf(run.pathway), owner);
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
}

void othersPrivateFile(const pathwayRun& run) {
    writeFile(run.pathway, EARLIER);
    const otherUser other = unprivilegedUser();
    ASSERT_EQ(::chown(run.pathway.c_str(), other.uid, other.gid), 0);
    ASSERT_EQ(::chmod(run.pathway.c_str(), 0600), 0);
    const runResult r = runWriter(run, run.writer.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(run.pathway), run.fresh);
    EXPECT_EQ(permissionsOf(run.pathway), 0600u);
    EXPECT_EQ(ownerOf(run.pathway), other.uid);
}

void hardLink(const pathwayRun& run) {
    writeFile(run.pathway, EARLIER);
    fs::create_hard_link(run.pathway, run.folder + "/other");
    const runResult r = runWriter(run, run.writer.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(run.pathway), run.fresh);
    EXPECT_EQ(readFile(run.folder + "/other"), run.fresh);
    EXPECT_EQ(leftBesides(run, {"other"}), std::vector<std::string>{});
}

void symbolicLink(const pathwayRun& run) {
    writeFile(run.folder + "/target", EARLIER);
    fs::create_symlink("target", run.pathway);
    const runResult r = runWriter(run, run.writer.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(run.pathway));
    EXPECT_EQ(readFile(run.folder + "/target"), run.fresh);
    EXPECT_EQ(leftBesides(run, {"target"}), std::vector<std::string>{});
}

void usersFileAtTheOldTemporaryName(const pathwayRun& run) {
    writeFile(run.pathway, EARLIER);
    const std::string own = run.pathway + ".partial";
    writeFile(own, USERS_OWN);
    const runResult r = runWriter(run, run.writer.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(run.pathway), run.fresh);
    EXPECT_EQ(readFile(own), USERS_OWN);
    EXPECT_EQ(leftBesides(run, {fs::path(own).filename().string()}), std::vector<std::string>{});
}

// The folder's owner may write the earlier file but make no file beside it.
void folderWithoutRoomForANewFile(const pathwayRun& run) {
    writeFile(run.pathway, EARLIER);
    // The result file is made by the test: the run could not make it.
    writeFile(run.folder + "/" + run.writer.result, "");
    if (run.user) {
        for (const std::string& name : {run.folder, run.pathway, run.folder + "/" + run.writer.result})
            ASSERT_EQ(::chown(name.c_str(), run.user->uid, run.user->gid), 0);
    }
    fs::permissions(run.folder, fs::perms::owner_read | fs::perms::owner_exec);
    const runResult r = runWriter(run, run.writer.args);
    fs::permissions(run.folder, fs::perms::owner_all);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(run.pathway), run.fresh);
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
}

void fullDisk(const pathwayRun& run) {
    const mountedTmpfs disk(run.folder);
    if (!disk.mounted) GTEST_SKIP() << "no tmpfs can be mounted here";
    layOutInput(run.folder, run.writer);
    writeFile(run.pathway, EARLIER);
    writeFile(run.folder + "/" + run.writer.result, "");
    ASSERT_TRUE(disk.fillInodes());
    const runResult r = runWriter(run, run.writer.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(lostMessage(run) + ": No space left on device; an earlier one is kept\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(readFile(run.pathway), EARLIER);
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
}

// The first run is held back by the test as a debugger would hold it (the
// programs are linked statically: nothing can be preloaded into them).
void twoRunsOfOneName(const pathwayRun& run) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the hold reads x86-64 registers";
#endif
    if (!childrenCanBeTraced()) GTEST_SKIP() << "no child process can be traced here";
    writeFile(run.pathway, EARLIER);
    const auto [first, second] = runTwiceAtOnce(run);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(readFile(run.pathway), run.fresh);
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
}

// A list whose name is the old temporary name of its line's pathway file.
void listAtItsLinesTemporaryName(const pathwayRun& run) {
    fs::remove(run.folder + "/list");
    layOutInput(run.folder, run.writer, "y.partial", {"y"});
    writeFile(run.folder + "/y", EARLIER);
    const std::string list = readFile(run.folder + "/y.partial");
    const runResult r = runWriter(run, "y.partial -runStrings=0 -algoType=4 -searchDepth=0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(run.folder + "/y.partial"), list);
    EXPECT_EQ(readFile(run.folder + "/y"), run.fresh);
}

// One line's pathway file at the old temporary name of the next line's.
void linesAtEachOthersTemporaryName(const pathwayRun& run) {
    layOutInput(run.folder, run.writer, "list", {"x.partial", "x"});
    writeFile(run.folder + "/x", EARLIER);
    const runResult r = runWriter(run, run.writer.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(run.folder + "/x.partial"), run.fresh);
    EXPECT_EQ(readFile(run.folder + "/x"), run.fresh);
}

// The access ACL of a file of mode 0660: its owner and the unprivileged user
// may read and write it, its owning group nothing (the mask shows as the
// group bits), as setfacl -m u:nobody:rw,g::- would leave it. In the
// attribute's own form: a version, then (tag, permissions, id) entries in
// the order of their tags.
std::string accessAclOf(uid_t nobody) {
    enum : uint16_t { USER_OBJ = 0x01, USER = 0x02, GROUP_OBJ = 0x04, MASK = 0x10, OTHER = 0x20 };
    constexpr uint16_t READ_WRITE = 6, NONE = 0;
    constexpr uint32_t VERSION = 2, NO_ID = 0xffffffff;
    std::string acl(reinterpret_cast<const char*>(&VERSION), sizeof VERSION);
    const auto entry = [&](uint16_t tag, uint16_t permissions, uint32_t id) {
        acl.append(reinterpret_cast<const char*>(&tag), sizeof tag);
        acl.append(reinterpret_cast<const char*>(&permissions), sizeof permissions);
        acl.append(reinterpret_cast<const char*>(&id), sizeof id);
    };
    entry(USER_OBJ, READ_WRITE, NO_ID);
    entry(USER, READ_WRITE, nobody);
    entry(GROUP_OBJ, NONE, NO_ID);
    entry(MASK, READ_WRITE, NO_ID);
    entry(OTHER, NONE, NO_ID);
    return acl;
}

std::string attributeOf(const std::string& path, const char* name) {
    char value[256];
    const ssize_t length = ::getxattr(path.c_str(), name, value, sizeof value);
    return length < 0 ? std::string() : std::string(value, static_cast<size_t>(length));
}

// An earlier file that carries the attribute `name` (set to `value`): the
// new pathway is written into it, so it still carries it.
void earlierFileWithAttribute(const pathwayRun& run, const char* name, const std::string& value) {
    writeFile(run.pathway, EARLIER);
    ASSERT_EQ(::chmod(run.pathway.c_str(), 0660), 0);
    if (::setxattr(run.pathway.c_str(), name, value.data(), value.size(), 0) != 0)
        GTEST_SKIP() << "this file system takes no " << name << " attribute: " << std::strerror(errno);
    const runResult r = runWriter(run, run.writer.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(run.pathway), run.fresh);
    EXPECT_EQ(attributeOf(run.pathway, name), value);
    EXPECT_EQ(permissionsOf(run.pathway), 0660u);
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
}

void accessAcl(const pathwayRun& run) {
    const otherUser nobody = unprivilegedUser();
    earlierFileWithAttribute(run, "system.posix_acl_access", accessAclOf(nobody.uid));
    if (testing::Test::IsSkipped() || testing::Test::HasFailure()) return;
    // The user the ACL names still reads the new pathway.
    const reachableProgram reader("/bin/cat", nobody);
    const std::string why = reader.unreachableFrom(run.folder);
    if (!why.empty()) GTEST_SKIP() << why;
    EXPECT_EQ(runShell("cat '" + run.pathway + "' > /dev/null", nobody), 0);
}

// A user attribute that makes an earlier file one written in place.
const char* const USER_NOTE = "user.note";
const char* const NOTE = "kept with the file";

void userAttribute(const pathwayRun& run) { earlierFileWithAttribute(run, USER_NOTE, NOTE); }

// Gives the earlier file of `run` the user attribute, or says why the file
// system takes none.
std::string noteOnTheEarlierFile(const pathwayRun& run) {
    if (::setxattr(run.pathway.c_str(), USER_NOTE, NOTE, std::strlen(NOTE), 0) == 0) return "";
    return std::string("this file system takes no user attribute: ") + std::strerror(errno);
}

// Another user's writable file in a folder anyone may write, with the
// sticky bit (as /tmp): no one else may rename over it, so it is written in
// place.
void stickyFolder(const pathwayRun& run) {
    writeFile(run.pathway, EARLIER);
    ASSERT_EQ(::chmod(run.pathway.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(run.folder.c_str(), 01777), 0);
    const uid_t owner = ownerOf(run.pathway);
    const runResult r = runWriter(run, run.writer.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(run.pathway), run.fresh);
    EXPECT_EQ(ownerOf(run.pathway), owner);
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
}

// Ids no account of the machine has: a group the user may belong to, and an
// owner that is no one the run could be.
constexpr gid_t OTHER_GROUP = 4242;
constexpr uid_t OTHER_OWNER = 4243;

// An earlier file owned by `owner` and `group`, of mode `mode`, run as the
// unprivileged user, a member of `group` where `member`: the new pathway
// keeps that owner, group and bits. Where the user may not give a new file
// all of them (another's file, or a group they have left), the earlier
// file is written in place.
void earlierFileKeepsItsOwner(const pathwayRun& run, uid_t owner, gid_t group, mode_t mode, bool member) {
    pathwayRun runner = run;
    if (member) runner.user->groups = {group};
    writeFile(run.pathway, EARLIER);
    ASSERT_EQ(::chown(run.pathway.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(run.pathway.c_str(), mode), 0);
    const runResult r = runWriter(runner, run.writer.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(run.pathway), run.fresh);
    struct stat now;
    ASSERT_EQ(::lstat(run.pathway.c_str(), &now), 0);
    EXPECT_EQ(now.st_uid, owner);
    EXPECT_EQ(now.st_gid, group);
    EXPECT_EQ(now.st_mode & 07777, mode);
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
}

// An earlier file that gives its group less than others (0604): the new
// file, still the run's while it is made, gives its group and others no more
// than the earlier file gives both, and ends with the earlier file's group
// and bits.
void groupShutOutOfTheEarlierFile(const pathwayRun& run) {
    if (!childrenCanBeTraced()) GTEST_SKIP() << "no child process can be traced here";
#if defined(__x86_64__)
    writeFile(run.pathway, EARLIER);
    ASSERT_EQ(::chown(run.pathway.c_str(), 0, OTHER_GROUP), 0);
    ASSERT_EQ(::chmod(run.pathway.c_str(), 0604), 0);
    tracedRun traced(run, run.writer.args, "console");
    long long madeWith = -1;
    traced.runUntil([&](const user_regs_struct& regs) {
        if (static_cast<long long>(regs.orig_rax) != SYS_openat || !enteringCall(regs)) return false;
        if (textIn(traced.pid, regs.rsi).rfind(std::string(run.writer.pathway) + PARTIAL_PATHWAY_INFIX, 0) != 0)
            return false;
        madeWith = static_cast<long long>(regs.r10);
        return true;
    });
    traced.finish();
    EXPECT_EQ(traced.status(), 0) << readFile(run.dir + "/console.err");
    EXPECT_EQ(madeWith, 0600) << "the mode the temporary file was made with";
    struct stat now;
    ASSERT_EQ(::lstat(run.pathway.c_str(), &now), 0);
    EXPECT_EQ(now.st_gid, OTHER_GROUP);
    EXPECT_EQ(now.st_mode & 07777, 0604u);
    EXPECT_EQ(readFile(run.pathway), run.fresh);
#endif
}

void ownFileOfAnotherGroup(const pathwayRun& run) {
    earlierFileKeepsItsOwner(run, run.user->uid, OTHER_GROUP, 0640, true);
}

void othersFileOfTheirGroup(const pathwayRun& run) { earlierFileKeepsItsOwner(run, 0, OTHER_GROUP, 0660, true); }

// In a folder anyone may write, without the sticky bit: the run may rename
// over the file, but not give the new one its owner.
void othersFileInAnOpenFolder(const pathwayRun& run) {
    earlierFileKeepsItsOwner(run, OTHER_OWNER, OTHER_OWNER, 0666, false);
}

void ownFileOfAGroupTheyLeft(const pathwayRun& run) {
    earlierFileKeepsItsOwner(run, run.user->uid, OTHER_GROUP, 0640, false);
}

// The run's folder gives the unprivileged user read and write by its
// default ACL, which a new file inherits; root's earlier 0640 file carries
// no ACL and shuts that user out. The new pathway carries none either, and
// still shuts them out.
void defaultAclOfTheFolder(const pathwayRun& run) {
    const otherUser nobody = unprivilegedUser();
    // The earlier file is made first: it would inherit the ACL too.
    writeFile(run.pathway, EARLIER);
    ASSERT_EQ(::chmod(run.pathway.c_str(), 0640), 0);
    const std::string acl = accessAclOf(nobody.uid);
    if (::setxattr(run.folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system takes no default ACL: " << std::strerror(errno);
    const runResult r = runWriter(run, run.writer.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(run.pathway), run.fresh);
    EXPECT_EQ(attributeOf(run.pathway, "system.posix_acl_access"), "");
    EXPECT_EQ(permissionsOf(run.pathway), 0640u);
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
    const reachableProgram reader("/bin/cat", nobody);
    const std::string why = reader.unreachableFrom(run.folder);
    if (!why.empty()) GTEST_SKIP() << why;
    EXPECT_NE(runShell("cat '" + run.pathway + "' > /dev/null 2>&1", nobody), 0) << "the folder's ACL let them read it";
}

// A file of root's outside the run's folder, which a link planted by another
// user points to.
std::string rootsPrivateFile(const pathwayRun& run) {
    const std::string target = run.dir + "/roots";
    writeFile(target, EARLIER);
    EXPECT_EQ(::chmod(target.c_str(), 0600), 0);
    return target;
}

// Puts at the pathway file's name a symbolic link to `target` owned by the
// unprivileged user, as they would plant it.
void plantLink(const pathwayRun& run, const std::string& target) {
    const otherUser nobody = unprivilegedUser();
    fs::create_symlink(target, run.pathway);
    EXPECT_EQ(::lchown(run.pathway.c_str(), nobody.uid, nobody.gid), 0);
}

// What a run as root leaves where a planted link stood at the name: nothing
// written through it.
void checkThePlantedLinkRefused(const pathwayRun& run, const runResult& r, const std::string& target) {
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(lostMessage(run) + ": " + std::strerror(EACCES) + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(target), EARLIER);
    EXPECT_TRUE(fs::is_symlink(run.pathway));
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
}

// Root's sticky folder, anyone may write it: a link the unprivileged user
// planted there is not followed, whatever fs.protected_symlinks says.
void linkPlantedInAStickyFolder(const pathwayRun& run) {
    ASSERT_EQ(::chmod(run.folder.c_str(), 01777), 0);
    const std::string target = rootsPrivateFile(run);
    plantLink(run, target);
    checkThePlantedLinkRefused(run, runWriter(run, run.writer.args), target);
}

// The unprivileged user's own writable file in root's sticky folder, with
// a user attribute (so written in place), is swapped for a planted link
// while the run is between its look at the name and its open: the open does
// not follow the link.
void linkSwappedInBeforeTheOpen(const pathwayRun& run) {
    if (!childrenCanBeTraced()) GTEST_SKIP() << "no child process can be traced here";
#if defined(__x86_64__)
    const otherUser nobody = unprivilegedUser();
    ASSERT_EQ(::chmod(run.folder.c_str(), 01777), 0);
    const std::string target = rootsPrivateFile(run);
    writeFile(run.pathway, EARLIER);
    ASSERT_EQ(::chown(run.pathway.c_str(), nobody.uid, nobody.gid), 0);
    ASSERT_EQ(::chmod(run.pathway.c_str(), 0666), 0);
    const std::string noNote = noteOnTheEarlierFile(run);
    if (!noNote.empty()) GTEST_SKIP() << noNote;
    tracedRun traced(run, run.writer.args, "console");
    // The open of the name that does not make a file: the one in place.
    const bool held = traced.runUntil([&](const user_regs_struct& regs) {
        return static_cast<long long>(regs.orig_rax) == SYS_openat && enteringCall(regs) &&
               !(regs.rdx & O_EXCL) && textIn(traced.pid, regs.rsi) == run.writer.pathway;
    });
    EXPECT_TRUE(held) << "the run opened no file in place";
    fs::remove(run.pathway);
    plantLink(run, target);
    traced.finish();
    runResult r;
    r.status = traced.status();
    r.err = readFile(run.dir + "/console.err");
    checkThePlantedLinkRefused(run, r, target);
#endif
}

// The unprivileged user's writable 0666 file in a sticky folder of another
// owner, as root runs where the kernel does not let it act for every user:
// the earlier file is written in place, keeps its owner, and no temporary
// file is left.
void stickyFolderOfAnotherOwner(const pathwayRun& run) {
    const otherUser nobody = unprivilegedUser();
    ASSERT_EQ(::chown(run.folder.c_str(), OTHER_OWNER, OTHER_OWNER), 0);
    ASSERT_EQ(::chmod(run.folder.c_str(), 01777), 0);
    writeFile(run.pathway, EARLIER);
    ASSERT_EQ(::chown(run.pathway.c_str(), nobody.uid, nobody.gid), 0);
    ASSERT_EQ(::chmod(run.pathway.c_str(), 0666), 0);
    const runResult r = runWriter(run, run.writer.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(run.pathway), run.fresh);
    EXPECT_EQ(ownerOf(run.pathway), nobody.uid);
    EXPECT_EQ(permissionsOf(run.pathway), 0666u);
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
}

// A writer's run started in the background, with a FIFO at its pathway
// file's name; killed, should it outlive the test.
struct runAtAFifo {
    pid_t pid = -1;
    int raw = 0;
    bool ended = false;

    explicit runAtAFifo(const pathwayRun& run) {
        EXPECT_EQ(::mkfifo(run.pathway.c_str(), 0666), 0);
        const std::string command = consoleCommand(run, run.writer.args, "console");
        pid = fork();
        if (pid == 0) execShellAs(command, run.user);
    }
    ~runAtAFifo() {
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
        }
    }
    runAtAFifo(const runAtAFifo&) = delete;
    runAtAFifo& operator=(const runAtAFifo&) = delete;

    // Whether it waits in an open (its only wait at a FIFO without a reader),
    // as /proc tells; the search before is over in milliseconds.
    bool waitsInAnOpen() const {
        std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
        long long number = -1;
        return call >> number && (number == SYS_openat || number == SYS_open);
    }
    // Waits until it waits in its open, a minute at most: false when it
    // never did.
    bool untilItWaits() {
        for (int looks = 0; looks < 6000; ++looks) {
            if (waitpid(pid, &raw, WNOHANG) == pid) {
                ended = true;
                return false;
            }
            if (waitsInAnOpen()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Waits for its end, a minute at most; its exit status, or -1.
    int status() {
        for (int looks = 0; !ended && looks < 6000; ++looks) {
            ended = waitpid(pid, &raw, WNOHANG) == pid;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return ended && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

// A FIFO at the name without a reader: the run waits for one, and an
// interrupt ends it as it ends any run, with status 2 and the interrupt
// line; the pathway cannot be written.
void fifoWithoutAReader(const pathwayRun& run) {
    runAtAFifo fifo(run);
    ASSERT_TRUE(fifo.untilItWaits()) << "the run never waited at the FIFO: " << readFile(run.dir + "/console.err");
    kill(fifo.pid, SIGINT);
    EXPECT_EQ(fifo.status(), SIGINT) << "the interrupt did not end the wait";
    EXPECT_NE(readFile(run.dir + "/console.out").find("Interrupt signal received. Lowest AI found: "),
              std::string::npos);
    const std::string err = readFile(run.dir + "/console.err");
    EXPECT_NE(err.find(lostMessage(run) + ": " + std::strerror(EINTR) + "\n"), std::string::npos) << err;
    struct stat named;
    EXPECT_TRUE(::lstat(run.pathway.c_str(), &named) == 0 && S_ISFIFO(named.st_mode));
}

// A reader that comes once the run waits gets the whole pathway.
void fifoWithALateReader(const pathwayRun& run) {
    runAtAFifo fifo(run);
    ASSERT_TRUE(fifo.untilItWaits()) << "the run never waited at the FIFO: " << readFile(run.dir + "/console.err");
    const int reader = ::open(run.pathway.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string read;
    char chunk[4096];
    for (int waits = 0; waits < 600;) {
        const ssize_t got = ::read(reader, chunk, sizeof chunk);
        if (got > 0) {
            read.append(chunk, static_cast<size_t>(got));
        } else if (got == 0 && !read.empty()) {
            break;
        } else {
            // Nothing yet (EAGAIN), or no writer yet (0 before any byte).
            ++waits;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ::close(reader);
    EXPECT_EQ(fifo.status(), 0) << readFile(run.dir + "/console.err");
    EXPECT_EQ(read, run.fresh);
}

// An interrupt that comes as the run looks at an earlier file with a second
// name (written in place, through no FIFO): nothing waits, so the file is
// opened and written, and the interrupt is answered as any other, its
// pathway written whole.
void interruptAsTheRunLooksAtTheName(const pathwayRun& run) {
    if (!childrenCanBeTraced()) GTEST_SKIP() << "no child process can be traced here";
#if defined(__x86_64__)
    writeFile(run.pathway, EARLIER);
    fs::create_hard_link(run.pathway, run.folder + "/other");
    tracedRun traced(run, run.writer.args, "console");
    const bool held = traced.runUntil([&](const user_regs_struct& regs) {
        // The look before the open (an lstat); the battery also looks for
        // a list of that name before its run.
        return static_cast<long long>(regs.orig_rax) == SYS_newfstatat && enteringCall(regs) &&
               (regs.r10 & AT_SYMLINK_NOFOLLOW) && textIn(traced.pid, regs.rsi) == run.writer.pathway;
    });
    EXPECT_TRUE(held) << "the run never looked at the name";
    kill(traced.pid, SIGINT);
    // Passed on to the run at its next stop.
    traced.runUntil([](const user_regs_struct&) { return true; });
    traced.finish();
    EXPECT_EQ(traced.status(), SIGINT) << readFile(run.dir + "/console.err");
    EXPECT_EQ(readFile(run.dir + "/console.err"), "");
    EXPECT_EQ(readFile(run.pathway), run.fresh);
    EXPECT_EQ(readFile(run.folder + "/other"), run.fresh);
#endif
}

// Runs `check` on `run` through `launcher`, or skips where the machine does
// not let the launcher run a program.
void throughLauncher(const pathwayRun& run, const std::string& launcher, void (*check)(const pathwayRun&)) {
    if (runShell(launcher + " true > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "'" << launcher << "' cannot run a program here";
    pathwayRun launched = run;
    launched.launcher = launcher;
    check(launched);
}

// Root in a user namespace of its own, as in a rootless container: the
// file's owner and the folder's have no uid there.
void rootInAUserNamespace(const pathwayRun& run) {
    throughLauncher(run, "unshare -r", stickyFolderOfAnotherOwner);
}

// Root of a user namespace that maps many ids, as a rootless container's:
// there the owner of another user's file shows as the overflow id, which is
// an id of the namespace's own, so a change of owner would give the new file
// to someone else. The earlier file is written in place.
void rootInAMappedUserNamespace(const pathwayRun& run) {
    if (runAsMappedRoot("true") != 0) GTEST_SKIP() << "no user namespace of many ids can be made here";
    pathwayRun mapped = run;
    mapped.mappedNamespace = true;
    mapped.program = std::make_shared<const reachableProgram>(run.writer.binary, otherUser{MAPPED_BASE, MAPPED_BASE});
    const std::string why = mapped.program->unreachableFrom(run.folder);
    if (!why.empty()) GTEST_SKIP() << why;
    earlierFileKeepsItsOwner(mapped, OTHER_OWNER, OTHER_OWNER, 0666, false);
}

// Root without CAP_FOWNER: it may give a file away but not change its mode
// after, nor remove it from a sticky folder.
void rootWithoutFowner(const pathwayRun& run) {
    throughLauncher(run, "setpriv --bounding-set -fowner", stickyFolderOfAnotherOwner);
}

bool isPathwayOrItsTemporary(const pathwayRun& run, const std::string& opened) {
    const std::string pathway = run.writer.pathway;
    return opened == pathway || opened.rfind(pathway + PARTIAL_PATHWAY_INFIX, 0) == 0;
}

// A write or a close of the new pathway file that fails (returns `returned`)
// with `error`: the earlier file is kept whole, the message says why, and no
// temporary file is left.
void failingCallKeepsTheEarlierFile(const pathwayRun& run, long long call, long long returned, int error) {
    if (!childrenCanBeTraced()) GTEST_SKIP() << "no child process can be traced here";
    writeFile(run.pathway, EARLIER);
    const runResult r = runWithFailingCall(
        run, [&](const std::string& opened) { return isPathwayOrItsTemporary(run, opened); }, call, returned);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(lostMessage(run) + ": " + std::strerror(error) + "; an earlier one is kept\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(readFile(run.pathway), EARLIER);
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
}

void writeFailsAfterTheTemporaryFileIsMade(const pathwayRun& run) {
    failingCallKeepsTheEarlierFile(run, SYS_write, -ENOSPC, ENOSPC);
}

// A write that writes nothing would be tried for ever: it is taken for a
// failure of the device.
void writeThatWritesNothing(const pathwayRun& run) { failingCallKeepsTheEarlierFile(run, SYS_write, 0, EIO); }

void closeFailsAfterTheTemporaryFileIsWritten(const pathwayRun& run) {
    failingCallKeepsTheEarlierFile(run, SYS_close, -EIO, EIO);
}

// An earlier file written in place (it carries a user attribute) whose
// write fails: emptied by then, it is incomplete, and the message says so.
void writeFailsInPlace(const pathwayRun& run) {
    if (!childrenCanBeTraced()) GTEST_SKIP() << "no child process can be traced here";
    writeFile(run.pathway, EARLIER);
    const std::string noNote = noteOnTheEarlierFile(run);
    if (!noNote.empty()) GTEST_SKIP() << noNote;
    const runResult r = runWithFailingCall(
        run, [&](const std::string& opened) { return opened == run.writer.pathway; }, SYS_write, -ENOSPC);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(lostMessage(run) + ": " + std::strerror(ENOSPC) + "; it is incomplete\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
}

// A file made at its own name whose close fails is removed.
void closeFailsWhereNothingStood(const pathwayRun& run) {
    if (!childrenCanBeTraced()) GTEST_SKIP() << "no child process can be traced here";
    const runResult r = runWithFailingCall(
        run, [&](const std::string& opened) { return opened == run.writer.pathway; }, SYS_close, -EIO);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(lostMessage(run) + ": " + std::strerror(EIO) + "\n"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(run.pathway)));
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
}

// A result file whose write or close fails ends the run with status 1 and
// the reason; veltrix says the index it found.
void failingResultCall(const pathwayRun& run, long long call, int error) {
    if (!childrenCanBeTraced()) GTEST_SKIP() << "no child process can be traced here";
    const runResult r = runWithFailingCall(
        run, [&](const std::string& opened) { return opened == run.writer.result; }, call, -error);
    EXPECT_EQ(r.status, 1);
    const std::string index = std::string(run.writer.name) == "veltrix" ? "; the index was 3" : "";
    EXPECT_NE(r.err.find(unwrittenResultMessage(run) + ": " + std::strerror(error) + index + "\n"), std::string::npos)
        << r.err;
}

void resultWriteFails(const pathwayRun& run) { failingResultCall(run, SYS_write, ENOSPC); }

void resultCloseFails(const pathwayRun& run) { failingResultCall(run, SYS_close, EIO); }

// The first run made the file at its own name; a second run replaced it with
// its own whole file before the first one's write failed. The first removes
// only what is still its own: the second run's file stays.
void ownNameFileReplacedBeforeItsWriteFailed(const pathwayRun& run) {
    if (!childrenCanBeTraced()) GTEST_SKIP() << "no child process can be traced here";
#if defined(__x86_64__)
    tracedRun first(run, run.writer.args, "first");
    const long long descriptor =
        descriptorOfOpened(first, [&](const std::string& opened) { return opened == run.writer.pathway; });
    ASSERT_GE(descriptor, 0);
    ASSERT_TRUE(heldAtCallOn(first, SYS_write, descriptor, false));
    const runResult second = runWriter(run, run.writer.args, "second");
    EXPECT_EQ(second.status, 0) << second.err;
    ASSERT_TRUE(heldAtCallOn(first, SYS_write, descriptor, true));
    first.setReturn(-ENOSPC);
    first.finish();
    EXPECT_EQ(first.status(), 1);
    EXPECT_NE(readFile(run.dir + "/first.err").find(lostMessage(run) + ": " + std::strerror(ENOSPC) + "\n"),
              std::string::npos)
        << readFile(run.dir + "/first.err");
    EXPECT_EQ(readFile(run.pathway), run.fresh);
    EXPECT_EQ(leftBesides(run, {}), std::vector<std::string>{});
#endif
}

class EarlierFile : public testing::TestWithParam<earlierFileCase> {};

TEST_P(EarlierFile, IsKeptOrReplacedAsItsProtectionSays) {
    const earlierFileCase& c = GetParam();
    if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "needs root";
    for (const pathwayWriter& w : writers()) {
        if (c.batteryOnly && !isBattery(w)) continue;
        SCOPED_TRACE(w.name);
        scratchFolder dir;
        pathwayRun run{w, dir.path, dir.file("run"), dir.file("run/") + w.pathway, freshPathway(w), std::nullopt};
        if (c.asUserOtherThanRoot) run.user = userOtherThanRoot();
        // A folder anyone may write, in one anyone may enter.
        fs::permissions(dir.path, fs::perms::all);
        fs::create_directory(run.folder);
        fs::permissions(run.folder, fs::perms::all);
        run.program = std::make_shared<const reachableProgram>(w.binary, run.user);
        const std::string unreachable = run.program->unreachableFrom(run.folder);
        if (!unreachable.empty()) {
            GTEST_SKIP() << unreachable;
        }
        layOutInput(run.folder, w);
        c.runAndCheck(run);
        if (testing::Test::IsSkipped()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWriter, EarlierFile,
    testing::Values(earlierFileCase{"readOnly", true, false, false, readOnlyEarlierFile},
                    earlierFileCase{"othersPrivateFile", false, true, false, othersPrivateFile},
                    earlierFileCase{"hardLink", false, false, false, hardLink},
                    earlierFileCase{"symbolicLink", false, false, false, symbolicLink},
                    earlierFileCase{"usersFileAtTheOldTemporaryName", false, false, false,
                                    usersFileAtTheOldTemporaryName},
                    earlierFileCase{"folderWithoutRoomForANewFile", true, false, false, folderWithoutRoomForANewFile},
                    earlierFileCase{"fullDisk", false, true, false, fullDisk},
                    earlierFileCase{"twoRunsOfOneName", false, false, false, twoRunsOfOneName},
                    earlierFileCase{"listAtItsLinesTemporaryName", false, false, true, listAtItsLinesTemporaryName},
                    earlierFileCase{"linesAtEachOthersTemporaryName", false, false, true,
                                    linesAtEachOthersTemporaryName},
                    earlierFileCase{"accessAcl", false, true, false, accessAcl},
                    earlierFileCase{"userAttribute", false, false, false, userAttribute},
                    earlierFileCase{"stickyFolder", true, true, false, stickyFolder},
                    earlierFileCase{"ownFileOfAnotherGroup", true, true, false, ownFileOfAnotherGroup},
                    earlierFileCase{"othersFileOfTheirGroup", true, true, false, othersFileOfTheirGroup},
                    earlierFileCase{"othersFileInAnOpenFolder", true, true, false, othersFileInAnOpenFolder},
                    earlierFileCase{"ownFileOfAGroupTheyLeft", true, true, false, ownFileOfAGroupTheyLeft},
                    earlierFileCase{"groupShutOutOfTheEarlierFile", false, true, false, groupShutOutOfTheEarlierFile},
                    earlierFileCase{"defaultAclOfTheFolder", false, true, false, defaultAclOfTheFolder},
                    earlierFileCase{"linkPlantedInAStickyFolder", false, true, false, linkPlantedInAStickyFolder},
                    earlierFileCase{"linkSwappedInBeforeTheOpen", false, true, false, linkSwappedInBeforeTheOpen},
                    earlierFileCase{"rootInAUserNamespace", false, true, false, rootInAUserNamespace},
                    earlierFileCase{"rootInAMappedUserNamespace", false, true, false, rootInAMappedUserNamespace},
                    earlierFileCase{"rootWithoutFowner", false, true, false, rootWithoutFowner},
                    earlierFileCase{"fifoWithoutAReader", false, false, false, fifoWithoutAReader},
                    earlierFileCase{"fifoWithALateReader", false, false, false, fifoWithALateReader},
                    earlierFileCase{"interruptAsTheRunLooksAtTheName", false, false, false,
                                    interruptAsTheRunLooksAtTheName},
                    earlierFileCase{"writeFailsAfterTheTemporaryFileIsMade", false, false, false,
                                    writeFailsAfterTheTemporaryFileIsMade},
                    earlierFileCase{"writeThatWritesNothing", false, false, false, writeThatWritesNothing},
                    earlierFileCase{"writeFailsInPlace", false, false, false, writeFailsInPlace},
                    earlierFileCase{"closeFailsAfterTheTemporaryFileIsWritten", false, false, false,
                                    closeFailsAfterTheTemporaryFileIsWritten},
                    earlierFileCase{"closeFailsWhereNothingStood", false, false, false, closeFailsWhereNothingStood},
                    earlierFileCase{"resultWriteFails", false, false, false, resultWriteFails},
                    earlierFileCase{"resultCloseFails", false, false, false, resultCloseFails},
                    earlierFileCase{"ownNameFileReplacedBeforeItsWriteFailed", false, false, false,
                                    ownNameFileReplacedBeforeItsWriteFailed}),
    caseName());

}  // namespace
