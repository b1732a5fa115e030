// What stands at a pathway file's name before a run, through every pathway
// writer as built (veltrix, the suite's graph writer, its battery and its
// string writer): what protected an earlier file still protects it, a run
// touches no file it did not make, a full disk keeps the earlier file whole,
// and two runs of one name each put only their own file in place. Each run
// goes in a folder "run" of its own; cases that need a user other than root
// run as the unprivileged user when the test runs as root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "calculator/shared/run/pathway_file.h"
#include "tests/calculator/test_support.h"

namespace {

namespace fs = std::filesystem;

const char* const EARLIER = "an earlier pathway";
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
};

std::string consoleCommand(const pathwayRun& run, const std::string& args, const std::string& console) {
    return "cd '" + run.folder + "' && exec '" + run.writer.binary + "' " + args + " > '" + run.dir + "/" + console +
           ".out' 2> '" + run.dir + "/" + console + ".err'";
}

runResult runWriter(const pathwayRun& run, const std::string& args, const std::string& console = "console") {
    const int raw = runShell(consoleCommand(run, args, console), run.user);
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

std::string lostMessage(const pathwayRun& run) {
    const std::string program = fs::path(run.writer.binary).filename().string();
    return program + ": " + run.writer.pathway + ": the pathway file cannot be written";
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

// Whether the traced process `pid`, stopped at a system call, is entering a
// rename: the call a run puts its file in place with.
bool enteringRename(pid_t pid) {
#if defined(__x86_64__)
    user_regs_struct regs;
    if (ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) return false;
    // At the entry the return value is not yet there.
    const bool entry = static_cast<long long>(regs.rax) == -ENOSYS;
    const auto call = static_cast<long long>(regs.orig_rax);
    return entry && (call == SYS_rename || call == SYS_renameat || call == SYS_renameat2);
#else
    (void)pid;
    return false;
#endif
}

// Starts the writer of `run` traced, and lets it run until it enters a
// rename (then it is held there) or ends. Returns its process id; `raw`
// receives its wait status if it ended.
pid_t startHeldAtRename(const pathwayRun& run, bool& ended, int& raw) {
    const std::string command = consoleCommand(run, run.writer.args, "first");
    const pid_t child = fork();
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ended = false;
    waitpid(child, &raw, 0);
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    int signal = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, signal);
        signal = 0;
        if (waitpid(child, &raw, 0) != child || WIFEXITED(raw) || WIFSIGNALED(raw)) {
            ended = true;
            return child;
        }
        const int stop = WSTOPSIG(raw);
        if (stop == (SIGTRAP | 0x80)) {
            if (enteringRename(child)) return child;
        } else if (stop != SIGTRAP) {
            // A signal of its own goes on to it; the exec's stop does not.
            signal = stop;
        }
    }
}

// Runs `run` held back as it enters the rename that puts its file in place,
// runs the writer a second time meanwhile, then lets the first go on. The
// results of the first and the second run.
std::pair<runResult, runResult> runTwiceAtOnce(const pathwayRun& run) {
    std::pair<runResult, runResult> results;
    bool ended = false;
    int raw = 0;
    const pid_t first = startHeldAtRename(run, ended, raw);
    EXPECT_FALSE(ended) << "the first run put no file in place by a rename";
    results.second = runWriter(run, run.writer.args, "second");
    if (!ended) {
        ptrace(PTRACE_DETACH, first, nullptr, nullptr);
        waitpid(first, &raw, 0);
    }
    results.first.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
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
    EXPECT_NE(r.err.find(lostMessage(run) + "\n"), std::string::npos) << r.err;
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
                                    linesAtEachOthersTemporaryName}),
    caseName());

}  // namespace
