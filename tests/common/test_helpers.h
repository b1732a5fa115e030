// Helpers every test program uses: test data and files, small graphs and
// masks written inline, values put back when a test ends, and a built
// program run in a scratch folder that goes when the test ends. A test makes
// a graph the search graph with the shared installSearchGraph; each
// program's support header adds its fixtures and empties its own tables.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "calculator/shared/molecule_graph.h"

namespace testhelpers {

// A file under tests/data (VELTRIX_TEST_DATA, set for every test executable).
inline std::string testData(const std::string& relative) { return std::string(VELTRIX_TEST_DATA) + "/" + relative; }

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// How many times `what` occurs in `text`.
inline size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

inline bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

// The names in `folder`, sorted.
inline std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// `text` with the processor ticks after every "time to completion: " and
// every line-opening "time: " replaced by T, so outputs compare exactly.
inline std::string withoutTicks(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        for (const std::string prefix : {"time to completion: ", "time: "}) {
            if (line.compare(0, prefix.size(), prefix) != 0) continue;
            size_t digits = prefix.size();
            while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
            if (digits > prefix.size()) line = prefix + "T" + line.substr(digits);
            break;
        }
        out += line;
        at = end;
    }
    return out;
}

// Reads the file at `path` with `reader` (stream, graph, the name its
// messages give the file) and returns the graph.
template <typename Reader>
molGraph readWith(Reader reader, const std::string& path) {
    std::ifstream file(path);
    molGraph g;
    reader(file, g, path);
    return g;
}

// A damaged input file and what its refusal must say.
struct refusedFile {
    const char* file;
    const char* message;  // a pattern the refusal on standard error must match
};

// Atoms from a blank-separated type list, bonds from index pairs.
inline molGraph graphFromEdges(const std::string& types, std::initializer_list<std::pair<int, int>> edges,
                               int16_t order = 1) {
    molGraph g;
    std::istringstream words(types);
    std::string t;
    while (words >> t) g.addAtom(t);
    for (const auto& e : edges) g.addBond(e.first, e.second, order);
    return g;
}

// Bonds as ((atom, atom), order), atoms counted from 0.
using bondList = std::vector<std::pair<std::pair<int, int>, int>>;

// Atoms of the given types joined by bonds of their own orders.
inline molGraph moleculeOf(const std::vector<std::string>& types, const bondList& bonds) {
    molGraph g;
    for (const std::string& t : types) g.addAtom(t);
    for (const auto& b : bonds) g.addBond(b.first.first, b.first.second, static_cast<int16_t>(b.second));
    return g;
}

// n carbons in a chain of single bonds.
inline molGraph carbonChain(int n) {
    bondList bonds;
    for (int i = 0; i + 1 < n; ++i) bonds.push_back({{i, i + 1}, 1});
    return moleculeOf(std::vector<std::string>(n, "C"), bonds);
}

// n carbons in a ring of single bonds.
inline molGraph carbonRing(int n) {
    molGraph g = carbonChain(n);
    g.addBond(0, n - 1, 1);
    return g;
}

// The edge list of `g` as (atom, atom) pairs.
inline std::vector<std::pair<int, int>> edgePairs(molGraph& g) {
    std::vector<std::pair<int, int>> pairs;
    for (const edgeTriple& e : g.writeEdgeList()) pairs.emplace_back(e.first, e.second);
    return pairs;
}

// The graph file (name, vertex count, edges, colours, orders) of a chain of
// `atoms` carbons joined by single bonds.
inline std::string carbonChainGraphFile(const std::string& name, int atoms) {
    std::ostringstream g;
    g << name << "\n" << atoms << "\n";
    for (int i = 1; i < atoms; ++i) g << i << " " << i + 1 << " ";
    g << "\n";
    for (int i = 0; i < atoms; ++i) g << "C ";
    g << "\n";
    for (int i = 1; i < atoms; ++i) g << "1 ";
    g << "\n";
    return g.str();
}

// Edges i, j, ... of univEdgeList as a mask.
inline edgeMask maskOf(std::initializer_list<int> edges) {
    edgeMask m;
    for (int e : edges) m.set(e);
    return m;
}

inline edgeMask maskOf(const std::vector<int>& edges) {
    edgeMask m;
    for (int e : edges) m.set(e);
    return m;
}

// `count` consecutive edges from `offset`.
inline edgeMask edgeRun(int offset, int count) {
    edgeMask m;
    for (int i = 0; i < count; ++i) m.set(offset + i);
    return m;
}

// Puts the given variables back to the values they had at construction, so
// tests sharing the process see the values the program starts with.
class restoreOnExit {
public:
    template <typename... T>
    explicit restoreOnExit(T&... values) {
        (keep(values), ...);
    }
    ~restoreOnExit() {
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) (*it)();
    }
    restoreOnExit(const restoreOnExit&) = delete;
    restoreOnExit& operator=(const restoreOnExit&) = delete;

private:
    template <typename T>
    void keep(T& value) {
        undo.push_back([&value, saved = value] { value = saved; });
    }
    std::vector<std::function<void()>> undo;
};

// A scratch folder per test, removed with everything in it when the test
// ends. Not for static storage: a death test's child that calls exit() would
// remove it under the parent.
class scratchFolder {
public:
    scratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrix-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~scratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    scratchFolder(const scratchFolder&) = delete;
    scratchFolder& operator=(const scratchFolder&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }
    // Copies the file at `source` in under the name `as`.
    void copyIn(const std::string& source, const std::string& as) const { std::ofstream(file(as)) << readFile(source); }

    std::string path;
};

// The working directory for as long as it lives, for code that writes into
// the current folder.
class workingDirectory {
public:
    explicit workingDirectory(const std::string& path) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~workingDirectory() { std::filesystem::current_path(previous); }
    workingDirectory(const workingDirectory&) = delete;
    workingDirectory& operator=(const workingDirectory&) = delete;

private:
    std::filesystem::path previous;
};

// What stands where a file should be: a folder; for a file to write a full
// disk; for a file to read one that opens for everyone, root included, and
// whose first read fails.
enum class obstacle { folder, fullDisk, failingRead };

// Puts `what` in the place of the file `name` in `dir`.
inline void block(const scratchFolder& dir, const std::string& name, obstacle what) {
    if (what == obstacle::folder)
        std::filesystem::create_directory(dir.file(name));
    else
        std::filesystem::create_symlink(what == obstacle::fullDisk ? "/dev/full" : "/proc/self/mem", dir.file(name));
}

// The reason a writer gives for a file it could not write in the place of
// `what`: a folder, or a full disk.
inline std::string writeFailureOf(obstacle what) { return std::strerror(what == obstacle::folder ? EISDIR : ENOSPC); }

// A molecule input "d" that is missing, a folder or cannot be read (then
// "No file found"), or a molfile "d.mol" that cannot be read beside a graph
// file "d" of a chain of five carbons, which is read instead (index 2).
struct missingInputCase {
    const char* name;
    const char* unreadableFile;  // "" when nothing stands in the input's place
    obstacle kind;               // a folder or a file whose first read fails
    bool graphFile;
};
inline void PrintTo(const missingInputCase& c, std::ostream* out) { *out << c.name; }

inline std::vector<missingInputCase> missingInputCases() {
    return {{"missing", "", obstacle::folder, false},
            {"molfileFolder", "d.mol", obstacle::folder, false},
            {"molfileUnreadable", "d.mol", obstacle::failingRead, false},
            {"graphFileFolder", "d", obstacle::folder, false},
            {"graphFileUnreadable", "d", obstacle::failingRead, false},
            {"molfileFolderBesideAGraphFile", "d.mol", obstacle::folder, true},
            {"molfileUnreadableBesideAGraphFile", "d.mol", obstacle::failingRead, true}};
}

// Lays out the input of case `c` in `dir`.
inline void layOutMissingInput(const scratchFolder& dir, const missingInputCase& c) {
    if (*c.unreadableFile) block(dir, c.unreadableFile, c.kind);
    if (c.graphFile) std::ofstream(dir.file("d")) << carbonChainGraphFile("d", 5);
}

struct runResult {
    int status = -1;  // exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
    std::string skipped;  // why the run could not be made, or ""
};

// A user a test runs a program as where the test itself runs as root (as CI
// does) and the case needs a user whom the permission bits hold: nobody.
struct otherUser {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups = {};  // the groups it belongs to besides gid
};
inline otherUser unprivilegedUser() {
    const passwd* nobody = getpwnam("nobody");
    return nobody ? otherUser{nobody->pw_uid, nobody->pw_gid} : otherUser{65534, 65534};
}
// The user a case that must not run as root runs as: the unprivileged user
// under root, else none (the test's own user is not root already).
inline std::optional<otherUser> userOtherThanRoot() {
    if (geteuid() != 0) return std::nullopt;
    return unprivilegedUser();
}

// In a forked child: drops to `user` where given, then runs the shell
// command `command`; never returns.
[[noreturn]] inline void execShellAs(const std::string& command, const std::optional<otherUser>& user) {
    if (user && (setgroups(user->groups.size(), user->groups.data()) != 0 || setgid(user->gid) != 0 ||
                 setuid(user->uid) != 0))
        _exit(126);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// Runs the shell command `command`, as `user` where given (a forked child
// drops to it first); its raw wait status.
inline int runShell(const std::string& command, const std::optional<otherUser>& user = std::nullopt) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) execShellAs(command, user);
    int raw = 0;
    while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    return raw;
}

// A built program as a run as `user` reaches it. The build folder may lie
// where that user cannot enter (a checkout in root's home, 0700), so a run
// as another user gets a copy of its own (the programs are linked
// statically: a copy runs as the build does) in a scratch folder anyone may
// enter, removed with this.
class reachableProgram {
public:
    reachableProgram(const std::string& binary, const std::optional<otherUser>& runAs) : path(binary), user(runAs) {
        if (!user) return;
        namespace fs = std::filesystem;
        copies = std::make_unique<scratchFolder>();
        fs::permissions(copies->path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
        path = copies->file(fs::path(binary).filename().string());
        fs::copy_file(binary, path);
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    // Why the user cannot enter `dir` and run the program from there (a
    // temporary folder only root may enter, or one mounted noexec, say), or
    // "" where they can.
    std::string unreachableFrom(const std::string& dir) const {
        if (!user || runShell("cd '" + dir + "' && test -x '" + path + "'", user) == 0) return "";
        const std::string who = "user " + std::to_string(user->uid);
        // On a noexec mount the check fails with every folder open: no one
        // runs a program from there, and the remedy is a temporary folder
        // elsewhere, not other permissions.
        struct statvfs mounted {};
        if (statvfs(copies->path.c_str(), &mounted) == 0 && (mounted.f_flag & ST_NOEXEC))
            return who + " cannot run " + path + ": the temporary folder it was copied into (TMPDIR, " +
                   std::filesystem::path(copies->path).parent_path().string() +
                   ") is on a noexec mount, where no program may be run";
        return who + " cannot enter " + dir + " or run " + path +
               ": a folder on their path (the temporary folder, TMPDIR) is closed to them";
    }
    std::string path;

private:
    std::optional<otherUser> user;
    std::unique_ptr<scratchFolder> copies;
};

// Runs `binary` with `args` (already shell-quoted) inside `dir`, as `user`
// where given (`dir` must then let that user in, or the result says why it
// is skipped); its console output is read back and leaves the folder as it
// was.
inline runResult runProgram(const std::string& binary, const scratchFolder& dir, const std::string& args,
                            const std::optional<otherUser>& user = std::nullopt) {
    runResult r;
    const reachableProgram program(binary, user);
    r.skipped = program.unreachableFrom(dir.path);
    if (!r.skipped.empty()) return r;
    const std::string command =
        "cd '" + dir.path + "' && '" + program.path + "' " + args + " > stdout.txt 2> stderr.txt";
    const int raw = runShell(command, user);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(dir.file("stdout.txt"));
    r.err = readFile(dir.file("stderr.txt"));
    std::filesystem::remove(dir.file("stdout.txt"));
    std::filesystem::remove(dir.file("stderr.txt"));
    return r;
}

// Whether process `pid` runs `binary` (its exec is done) and catches SIGINT,
// read from /proc. Only from then on does an interrupt reach the program's
// own handler: before the exec no code of the program runs, and a program
// started in the background by a non-interactive shell has SIGINT ignored
// until it installs its handler.
inline bool catchesInterrupt(pid_t pid, const std::string& binary) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    if (!std::filesystem::equivalent(std::filesystem::read_symlink(proc + "/exe", error), binary, error)) return false;
    std::ifstream status(proc + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    return false;
}

// The processor time (user and system) process `pid` has used, in seconds.
inline double processorSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The fields after the command name, which ends at the last ')': state
    // first, then user and system time as the 12th and 13th.
    const size_t name = text.rfind(')');
    if (name == std::string::npos) return 0;
    std::istringstream fields(text.substr(name + 1));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Runs `binary` with `args` (already shell-quoted) inside `dir` and sends it
// the interrupt signal once it is under way: its handler is in place, it has
// used `seconds` of processor time since (processor time, so that a slow or
// loaded machine makes the test last longer and nothing else) and, unless
// `shown` is empty, its console shows `shown`. Then waits for it: its exit
// status (-1 when it did not exit normally) and its console output (both
// streams); `lowest` receives the index of its interrupt line, or -2 when
// there is none. A program that ends first is not signalled.
inline runResult interruptAfter(const std::string& binary, const scratchFolder& dir, const std::string& args,
                                const std::string& seconds, int& lowest, const std::string& shown = "") {
    runResult r;
    lowest = -2;
    const std::string console = dir.file("console.txt");
    const std::string command = "exec '" + binary + "' " + args;
    const pid_t child = fork();
    if (child < 0) return r;
    if (child == 0) {
        const int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || chdir(dir.path.c_str()) != 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Only a guard against a program that hangs before it gets going; the
    // signal is sent as soon as the program is under way.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    const double wanted = std::stod(seconds);
    int raw = 0;
    bool ended = false;
    double since = -1;
    while (!(ended = waitpid(child, &raw, WNOHANG) == child) && std::chrono::steady_clock::now() < giveUp) {
        if (since < 0 && catchesInterrupt(child, binary)) since = processorSecondsOf(child);
        if (since >= 0 && processorSecondsOf(child) - since >= wanted &&
            (shown.empty() || readFile(console).find(shown) != std::string::npos))
            break;
        // The processor time in /proc moves in ticks of 10 ms; looking more
        // often only takes processor time from the program under test.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        kill(child, SIGINT);
        waitpid(child, &raw, 0);
    }
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(console);
    const std::string marker = "Interrupt signal received. Lowest AI found: ";
    const size_t at = r.out.rfind(marker);
    if (at != std::string::npos) lowest = std::atoi(r.out.c_str() + at + marker.size());
    std::filesystem::remove(console);
    return r;
}

// Names the instances of a parameterised test after their cases' `name`.
struct caseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

// One row of a folder's ma-index.csv: the molfile's path and name and its
// published index.
struct referenceRow {
    std::string path;
    std::string file;
    int published;
};

// Every `step`-th row of the ma-index.csv of `folder`; none when the folder
// is absent.
inline std::vector<referenceRow> referenceSample(const std::string& folder, int step) {
    std::vector<referenceRow> rows;
    std::ifstream index(folder + "/ma-index.csv");
    std::string line;
    if (!std::getline(index, line)) return rows;
    for (int row = 0; std::getline(index, line); ++row) {
        if (row % step != 0) continue;
        const size_t comma = line.find(',');
        const std::string file = line.substr(0, comma);
        rows.push_back({folder + "/" + file, file, std::stoi(line.substr(comma + 1))});
    }
    return rows;
}

}  // namespace testhelpers
