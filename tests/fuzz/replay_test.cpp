// The folders the corpus replay is given: a corpus folder, written bare or
// with one or more trailing slashes as tab completion writes it, replays
// that corpus; a folder named for no target of the program is refused by
// the name as given, status 1.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/test_helpers.h"

using namespace testhelpers;

namespace {

constexpr int REPLAY_FAILED = 1;

const char* const CALCULATOR_REPLAY = VELTRIX_CALCULATOR_FUZZ_REPLAY;
#ifdef VELTRIX_SUITE_FUZZ_REPLAY
const char* const SUITE_REPLAY = VELTRIX_SUITE_FUZZ_REPLAY;
#else
const char* const SUITE_REPLAY = "";
#endif

struct replayCase {
    const char* name;
    const char* replay;       // the replay program, "" where it is not built
    const char* folder;       // as given, after the seed corpora's folder
    const char* corpus;       // the corpus replayed; null for a refused folder
    const char* refusedName;  // the name the refusal shows
};

void PrintTo(const replayCase& c, std::ostream* out) { *out << c.name; }

class ReplayFolder : public ::testing::TestWithParam<replayCase> {};

TEST_P(ReplayFolder, IsReplayedOrRefusedByTheNameAsGiven) {
    const replayCase& c = GetParam();
    if (!*c.replay) GTEST_SKIP() << "veltrix-suite is not built";
    const std::string given = std::string(VELTRIX_FUZZ_CORPUS) + c.folder;
    scratchFolder dir;
    const runResult r = runProgram(c.replay, dir, "'" + given + "'");
    if (c.corpus) {
        const size_t inputs = filesIn(std::string(VELTRIX_FUZZ_CORPUS) + "/" + c.corpus).size();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string(c.corpus) + ": " + std::to_string(inputs) + " inputs, 0 failed\n");
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_EQ(r.status, REPLAY_FAILED);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, given + ": no fuzz target of this program is named " + c.refusedName + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ReplayFolder,
    ::testing::Values(
        replayCase{"bare", CALCULATOR_REPLAY, "/fuzz_graph_file", "fuzz_graph_file", nullptr},
        replayCase{"oneTrailingSlash", SUITE_REPLAY, "/fuzz_suite_run/", "fuzz_suite_run", nullptr},
        replayCase{"threeTrailingSlashes", CALCULATOR_REPLAY, "/fuzz_calculator_molfile///",
                   "fuzz_calculator_molfile", nullptr},
        replayCase{"theOtherProgramsTarget", SUITE_REPLAY, "/fuzz_calculator_run/", nullptr, "fuzz_calculator_run"},
        replayCase{"theCorporaFolderWithSlashes", CALCULATOR_REPLAY, "//", nullptr, "fuzz"}),
    [](const ::testing::TestParamInfo<replayCase>& info) { return info.param.name; });

}  // namespace
