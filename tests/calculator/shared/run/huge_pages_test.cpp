// Huge pages past the mark, with the programs' operator new linked in: a
// process that holds less than the mark has no range advised; one that
// passes it has its heap advised, its later growth and its later large
// blocks too. The advice shows as the `hg` flag of a mapping in
// /proc/self/smaps, whether or not the system then gives huge pages.
#include "calculator/shared/run/huge_pages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The flags of the mapping that holds `address`, or "" when none does.
std::string flagsOfMappingAt(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(' ') != std::string::npos &&
            line.find(':') > line.find(' ')) {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return line.substr(8) + " ";
    }
    return "";
}

bool advised(const void* address) { return flagsOfMappingAt(address).find(" hg ") != std::string::npos; }

// Whether any mapping of the process is advised.
bool anyMappingAdvised() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    while (std::getline(smaps, line))
        if (line.rfind("VmFlags:", 0) == 0 && (line + " ").find(" hg ") != std::string::npos) return true;
    return false;
}

bool kernelKnowsHugePages() { return access("/sys/kernel/mm/transparent_hugepage/enabled", F_OK) == 0; }

// Small blocks (a hash table's nodes) of `bytes` in all, kept in `held`.
constexpr std::size_t NODE_BYTES = 48;
void holdSmallBlocks(std::vector<std::unique_ptr<char[]>>& held, std::size_t bytes) {
    for (std::size_t taken = 0; taken < bytes; taken += NODE_BYTES) {
        held.emplace_back(new char[NODE_BYTES]);
        held.back()[0] = 1;
    }
}

TEST(HugePages, WholePagesInsideARange) {
    struct rangeCase {
        std::size_t from, to, begin, end;
    };
    constexpr std::size_t PAGE = 4096;
    const rangeCase cases[] = {
        {0, 3 * PAGE, 0, 3 * PAGE},                     // aligned both ends
        {16, 3 * PAGE + 16, PAGE, 3 * PAGE},            // a block behind its chunk header
        {PAGE - 1, 2 * PAGE + 1, PAGE, 2 * PAGE},       // one whole page
        {16, PAGE + 100, PAGE, PAGE},                   // no whole page: empty
        {PAGE + 1, PAGE + 2, 2 * PAGE, 2 * PAGE},       // inside one page: empty
        {5 * PAGE, 5 * PAGE, 5 * PAGE, 5 * PAGE},       // empty stays empty
    };
    for (const rangeCase& c : cases) {
        const pageRange r = wholePagesInside(c.from, c.to, PAGE);
        EXPECT_EQ(r.begin, c.begin) << c.from << " " << c.to;
        EXPECT_EQ(r.end, c.end) << c.from << " " << c.to;
    }
}

// A block held since before the latest look at the heap, which has seen
// the heap as far as that block at least.
const char* heldBeforeTheLatestLook(const std::vector<std::unique_ptr<char[]>>& held) {
    return held[held.size() - 1 - 2 * HEAP_LOOK_BYTES / NODE_BYTES].get();
}

// A check of the child below: one that fails says why on standard error
// and ends the child with CHECK_FAILED_STATUS, so the first that fails is
// the verdict.
constexpr int CHECK_FAILED_STATUS = 1;
void check(bool held, const char* reason) {
    if (held) return;
    std::cerr << reason << "\n";
    _exit(CHECK_FAILED_STATUS);
}

// First below the mark, then past it, in a process that has not passed it;
// ends the process with status 0 once every check has held.
[[noreturn]] void passTheMarkChecking() {
    std::vector<std::unique_ptr<char[]>> held;

    // A quarter of the mark in small blocks and a large block beside them.
    holdSmallBlocks(held, HUGE_PAGE_MARK / 4);
    std::unique_ptr<char[]> earlyBlock(new char[2 * HUGE_BLOCK_BYTES]);
    earlyBlock[0] = 1;
    check(!hugePagesAdvised(), "advised below the mark");
    check(!anyMappingAdvised(), "a mapping is advised below the mark");
    earlyBlock.reset();

    // Past the mark: the heap where the latest nodes are, and a large block
    // made from now on.
    holdSmallBlocks(held, HUGE_PAGE_MARK);
    check(hugePagesAdvised(), "not advised past the mark");
    check(advised(heldBeforeTheLatestLook(held)), "the heap is not advised past the mark");
    const std::size_t largeBytes = 4 * HUGE_BLOCK_BYTES;
    std::unique_ptr<char[]> lateBlock(new char[largeBytes]);
    check(advised(lateBlock.get() + largeBytes / 2), "a large block made past the mark is not advised");

    // The heap's later growth is advised at a later look.
    holdSmallBlocks(held, 2 * HEAP_GROWTH_PAD);
    check(advised(heldBeforeTheLatestLook(held)), "the heap's later growth is not advised");
    _exit(0);
}

// The mark is passed once in a process, and a test before this one (or an
// earlier round of --gtest_repeat) may have passed it already: the checks
// run in a child started afresh from the test program (the threadsafe
// style), whose status and standard error carry their verdict: status 0
// and nothing said.
TEST(HugePages, NothingIsAdvisedBelowTheMarkAndTheHeapAndLargeBlocksAreAfterIt) {
    if (!kernelKnowsHugePages()) GTEST_SKIP() << "the kernel has no transparent huge pages";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(passTheMarkChecking(), ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
