// The ways an allocation can fail in veltrix, each reached on purpose in a
// child process whose address space is limited just above what it holds:
// a rehash larger than the search's reserve, answered from inside the
// allocation with the tables whole; a nothrow request, which answers null
// and marks nothing; an answer whose own allocations pass the answer's
// reserve, before and after it opens the pathway file, which must keep the
// earlier pathway file (or leave none where none was) and say so; and runs
// of veltrix under address-space caps too small for the reserves, whose
// lost pathway files are lost to memory. Linked with the programs' own operator
// new (block_cache.cpp), as veltrix is; not in the sanitizer build, whose
// runtime holds terabytes of address space and answers a failed allocation
// with its own report.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <regex>
#include <string>

#include "calculator/front_end.h"
#include "calculator/globals.h"
#include "calculator/shared/run/interrupt_signal.h"
#include "calculator/shared/run/memory_reserve.h"
#include "calculator/shared/run/pathway_file.h"
#include "tests/calculator/test_support.h"

namespace {

// A graph file whose pathway has steps; its run takes milliseconds.
const char* const MOLECULE = "six_ring_and_triangles";
const std::string PATHWAY = std::string(MOLECULE) + "Pathway";
// The largest block the programs' operator new keeps lists for
// (block_cache.cpp), and the step between its classes.
constexpr size_t LISTED_BLOCK_BYTES = 8192;
constexpr size_t LIST_CLASS_BYTES = 16;
// Room left above what a child holds, and a bucket array (of 8-byte
// buckets) past the search's reserve and that room together.
constexpr size_t HEADROOM_BYTES = size_t{8} << 20;
constexpr size_t HUGE_BUCKET_COUNT = size_t{1} << 24;

// A sink that keeps the compiler from dropping an allocation never used.
void* volatile kept = nullptr;

size_t addressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) << 10;
    return 0;
}

void limitAddressSpace(size_t headroom) {
    const rlim_t limit = addressSpaceInUse() + headroom;
    const rlimit r{limit, limit};
    if (setrlimit(RLIMIT_AS, &r) != 0) _exit(90);
}

// Maps what is left of the address space, down to a page.
void takeAllAddressSpace() {
    for (size_t n = size_t{1} << 30; n >= 4096; n /= 2)
        while (mmap(nullptr, n, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) != MAP_FAILED) {
        }
}

// Takes the address space, then the free room of the C library's heap and
// of operator new's lists, so that the next allocation fails.
void takeAllMemory() {
    takeAllAddressSpace();
    for (size_t n = size_t{1} << 20; n >= LIST_CLASS_BYTES; n /= 2)
        while ((kept = std::malloc(n)) != nullptr) {
        }
    const std::new_handler handler = std::set_new_handler(nullptr);
    for (size_t n = 1; n <= LISTED_BLOCK_BYTES; n += LIST_CLASS_BYTES) {
        try {
            for (;;) kept = ::operator new(n);
        } catch (const std::bad_alloc&) {
        }
    }
    std::set_new_handler(handler);
}

// The new-handler of an answer that finds no room: each reserve the
// programs' handler gives back is taken again at once.
void answerAndTakeTheRoomBack() {
    answerFailedAllocation();
    takeAllAddressSpace();
}

// In the child: a normal run of MOLECULE in `dir` (its console into
// stdout.txt), the reserve in place as veltrix has it.
void runNormally(const scratchFolder& dir) {
    const int out = open(dir.file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, 1) < 0 || chdir(dir.path.c_str()) != 0) _exit(91);
    installMemoryReserve();
    assemblyCalculator(MOLECULE);
    std::cout.flush();
    std::filesystem::copy_file(PATHWAY, "normalPathway");
}

// What stands at the pathway file's name after the answer.
enum class leftAfter {
    normalRuns,    // the normal run's file, or the answer's, which is the same
    nothing,       // nothing: there was none, and the answer's was removed
    answersOwn,    // a file the answer made and could not remove
    temporary,     // the normal run's file, and a temporary file beside it
};

struct allocationCase {
    const char* name;
    void (*failAnAllocation)();
    // The end of standard error (a regular expression). When the answer
    // runs out, the earlier pathway file is left; else the answer writes it.
    const char* message;
    // Whether the normal run's pathway file stays for the answer to find.
    bool earlierFile = true;
    leftAfter left = leftAfter::normalRuns;
    // Done to the earlier file before the answer (in the child), or null.
    void (*prepare)() = nullptr;
};
void PrintTo(const allocationCase& c, std::ostream* out) { *out << c.name; }

void rehashPastTheReserve() {
    limitAddressSpace(HEADROOM_BYTES);
    graphHashMap.rehash(HUGE_BUCKET_COUNT);
}

// Leaves no room for the next allocation, nor for the answer's.
void takeAllRoom() {
    limitAddressSpace(0);
    takeAllMemory();
    std::set_new_handler(answerAndTakeTheRoomBack);
}

void answerFindsNoRoom() {
    takeAllRoom();
    kept = ::operator new(HUGE_BUCKET_COUNT);
}
// The answer starts with room to spare; the first allocation after it opens
// the pathway file fails.
void answerRunsOutWithItsFileOpen() {
    pathwayFileOpenedHook = takeAllRoom;
    limitAddressSpace(HEADROOM_BYTES);
    kept = ::operator new(size_t{1} << 36);
}

// Makes the folder `dir` one where files can be made but not removed (or,
// with `on` false, an ordinary one again); false where its file system has
// no such flag.
bool appendOnly(const char* dir, bool on) {
    const int folder = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool done = folder >= 0 && ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ::ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0;
    if (folder >= 0) ::close(folder);
    return done;
}

// As answerRunsOutWithItsFileOpen, where the file the answer made cannot be
// removed.
void answerRunsOutWhereNothingCanBeRemoved() {
    pathwayFileOpenedHook = [] {
        if (!appendOnly(".", true)) _exit(94);
        takeAllRoom();
    };
    limitAddressSpace(HEADROOM_BYTES);
    kept = ::operator new(size_t{1} << 36);
}

// Gives the earlier file a user attribute: it is written in place.
void giveTheEarlierFileAnAttribute() {
    const char note[] = "kept with the file";
    if (::setxattr(PATHWAY.c_str(), "user.note", note, sizeof note - 1, 0) != 0) _exit(95);
}

class AllocationPath : public ::testing::TestWithParam<allocationCase> {};

TEST_P(AllocationPath, EndsWithStatus3AndAPathwayOfTheIndex) {
    const allocationCase& c = GetParam();
    scratchFolder dir;
    dir.copyIn(fixture(MOLECULE), MOLECULE);
    if (c.failAnAllocation == answerRunsOutWhereNothingCanBeRemoved &&
        !(appendOnly(dir.path.c_str(), true) && appendOnly(dir.path.c_str(), false)))
        GTEST_SKIP() << "no folder here can be made append-only (root, on a file system that has the flag)";
    if (c.prepare == giveTheEarlierFileAnAttribute &&
        ::setxattr(dir.path.c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "this file system takes no user attribute: " << std::strerror(errno);
    EXPECT_EXIT(
        {
            runNormally(dir);
            if (!c.earlierFile) std::filesystem::remove(PATHWAY);
            if (c.prepare) c.prepare();
            c.failAnAllocation();
            _exit(92);
        },
        ::testing::ExitedWithCode(OUT_OF_MEMORY_STATUS), std::string(c.message) + "$");
    appendOnly(dir.path.c_str(), false);
    const std::string console = readFile(dir.file("stdout.txt"));
    std::smatch found;
    ASSERT_TRUE(std::regex_search(console, found, std::regex("Out of memory\\. Lowest AI found: (\\d+)\n"))) << console;
    const std::string result = readFile(dir.file(std::string(MOLECULE) + "Out"));
    EXPECT_NE(result.find("has assembly index: " + found[1].str() + "\n"), std::string::npos) << result;
    // The answer's pathway is the normal run's: the tables it walks are
    // whole. An answer that ran out leaves the normal run's file, or none
    // where there was none.
    if (c.left == leftAfter::normalRuns || c.left == leftAfter::temporary) {
        EXPECT_EQ(readFile(dir.file(PATHWAY)), readFile(dir.file("normalPathway")));
    }
    EXPECT_EQ(fileExists(dir.file(PATHWAY)), c.left != leftAfter::nothing);
    size_t temporaries = 0;
    for (const std::string& name : filesIn(dir.path)) temporaries += name.find(".partial") != std::string::npos;
    EXPECT_EQ(temporaries, c.left == leftAfter::temporary ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    OutOfMemory, AllocationPath,
    ::testing::Values(
        allocationCase{"rehashPastTheReserve", rehashPastTheReserve, ": out of memory\n"},
        allocationCase{"answerFindsNoRoom", answerFindsNoRoom,
                       ": out of memory before the pathway file was written; an earlier one is kept\n"},
        allocationCase{"answerRunsOutWithItsFileOpen", answerRunsOutWithItsFileOpen,
                       "six_ring_and_trianglesPathway: out of memory while the pathway file was written; an "
                       "earlier one is kept\n"},
        allocationCase{"answerFindsNoRoomAndNoEarlierFile", answerFindsNoRoom,
                       ": out of memory before the pathway file was written\n", false, leftAfter::nothing},
        allocationCase{"answerRunsOutWithItsFileOpenAndNoEarlierFile", answerRunsOutWithItsFileOpen,
                       "six_ring_and_trianglesPathway: out of memory while the pathway file was written\n", false,
                       leftAfter::nothing},
        // Written in place, the earlier file is not emptied before the
        // answer writes it: it is kept whole.
        allocationCase{"answerRunsOutWithAFileInPlaceOpen", answerRunsOutWithItsFileOpen,
                       "six_ring_and_trianglesPathway: out of memory while the pathway file was written; an "
                       "earlier one is kept\n",
                       true, leftAfter::normalRuns, giveTheEarlierFileAnAttribute},
        allocationCase{"answerCannotRemoveItsFile", answerRunsOutWhereNothingCanBeRemoved,
                       "six_ring_and_trianglesPathway: out of memory while the pathway file was written; it is "
                       "left and may be incomplete\n",
                       false, leftAfter::answersOwn},
        allocationCase{"answerCannotRemoveItsTemporaryFile", answerRunsOutWhereNothingCanBeRemoved,
                       "six_ring_and_trianglesPathway: out of memory while the pathway file was written; an "
                       "earlier one is kept; six_ring_and_trianglesPathway\\.partial\\.[A-Za-z0-9]{6} is left\n",
                       true, leftAfter::temporary}),
    [](const ::testing::TestParamInfo<allocationCase>& info) { return info.param.name; });

// A nothrow request the address space cannot hold answers null, and the
// run goes on unmarked: its caller has a way on without the memory.
TEST(OutOfMemory, ANothrowRequestAnswersNullAndMarksNothing) {
    EXPECT_EXIT(
        {
            installMemoryReserve();
            limitAddressSpace(HEADROOM_BYTES);
            kept = ::operator new(size_t{1} << 36, std::nothrow);
            const bool answered = kept == nullptr && !memoryRanOut() && interruptSignal == 0;
            kept = new (std::nothrow) char[size_t{1} << 36];
            _exit(answered && kept == nullptr && !memoryRanOut() && interruptSignal == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Caps of the address space too small for the two reserves, at which a run
// of a lipid runs out with no reserve to answer from: wherever the answer
// stops, a pathway file it could not write is lost to memory, and the
// message says so, not that the file cannot be written.
constexpr int SMALLEST_CAP_MIB = 10;
constexpr int LARGEST_CAP_MIB = 32;
constexpr int CAP_STEP_MIB = 2;
constexpr int KIB_PER_MIB = 1024;

TEST(OutOfMemory, UnderACapTooSmallForTheReservesALostPathwayIsLostToMemory) {
    const std::string lipid = "ethanolamine_4_5";
    for (int cap = SMALLEST_CAP_MIB; cap <= LARGEST_CAP_MIB; cap += CAP_STEP_MIB) {
        scratchFolder dir;
        dir.copyIn(testData("lipids/" + lipid + ".mol"), lipid + ".mol");
        std::ofstream(dir.file(lipid + "Pathway")) << "an earlier pathway";
        const runResult r = runProgram("/bin/sh", dir,
                                       "-c 'ulimit -v " + std::to_string(cap * KIB_PER_MIB) + " && exec \"" +
                                           VELTRIX_BINARY + "\" " + lipid + "'");
        EXPECT_EQ(r.status, OUT_OF_MEMORY_STATUS) << cap << " MiB: " << r.err;
        EXPECT_EQ(r.err.find("cannot be written"), std::string::npos) << cap << " MiB: " << r.err;
    }
}

}  // namespace
