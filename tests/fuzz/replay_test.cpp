// The folders the corpus replay is given: a corpus folder, written bare or
// with one or more trailing slashes as tab completion writes it, replays
// that corpus; a folder named for no target of the program, and one named
// for a target that is missing, a file or closed to its reader, is refused
// by the name as given, status 1.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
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

// Where the folder given lies: under the seed corpora's folder, or in the
// scratch folder as a file or as a folder its reader may not open. Root
// opens any folder, so under root the closed one is the unprivileged
// user's to read.
enum class placed { seedCorpora, scratchFile, scratchClosedFolder };

struct replayCase {
    const char* name;
    const char* replay;   // the replay program, "" where it is not built
    placed where;         // where the folder given lies
    const char* folder;   // as given, after the seed corpora's or the scratch folder
    const char* corpus;   // the corpus replayed; null for a refused folder
    std::string refusal;  // what the refusal says after the name as given
};

void PrintTo(const replayCase& c, std::ostream* out) { *out << c.name; }

std::string noTargetNamed(const std::string& name) { return "no fuzz target of this program is named " + name; }

std::string cannotBeRead(int error) { return std::string("the corpus cannot be read: ") + std::strerror(error); }

class ReplayFolder : public ::testing::TestWithParam<replayCase> {};

TEST_P(ReplayFolder, IsReplayedOrRefusedByTheNameAsGiven) {
    const replayCase& c = GetParam();
    if (!*c.replay) GTEST_SKIP() << "veltrix-suite is not built";
    scratchFolder dir;
    std::optional<otherUser> user;
    std::string given = std::string(VELTRIX_FUZZ_CORPUS) + c.folder;
    if (c.where != placed::seedCorpora) given = dir.path + c.folder;
    if (c.where == placed::scratchFile) std::ofstream(given) << "a file, not a corpus";
    if (c.where == placed::scratchClosedFolder) {
        user = userOtherThanRoot();
        std::filesystem::permissions(dir.path, std::filesystem::perms::all);
        std::filesystem::create_directory(given);
        std::filesystem::permissions(given, std::filesystem::perms::none);
    }
    const runResult r = runProgram(c.replay, dir, "'" + given + "'", user);
    if (c.where == placed::scratchClosedFolder) std::filesystem::permissions(given, std::filesystem::perms::owner_all);
    if (!r.skipped.empty()) GTEST_SKIP() << r.skipped;
    if (c.corpus) {
        const size_t inputs = filesIn(std::string(VELTRIX_FUZZ_CORPUS) + "/" + c.corpus).size();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string(c.corpus) + ": " + std::to_string(inputs) + " inputs, 0 failed\n");
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_EQ(r.status, REPLAY_FAILED);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, given + ": " + c.refusal + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ReplayFolder,
    ::testing::Values(
        replayCase{"bare", CALCULATOR_REPLAY, placed::seedCorpora, "/fuzz_graph_file", "fuzz_graph_file", ""},
        replayCase{"oneTrailingSlash", SUITE_REPLAY, placed::seedCorpora, "/fuzz_suite_run/", "fuzz_suite_run", ""},
        replayCase{"threeTrailingSlashes", CALCULATOR_REPLAY, placed::seedCorpora, "/fuzz_calculator_molfile///",
                   "fuzz_calculator_molfile", ""},
        replayCase{"theOtherProgramsTarget", SUITE_REPLAY, placed::seedCorpora, "/fuzz_calculator_run/", nullptr,
                   noTargetNamed("fuzz_calculator_run")},
        replayCase{"theCorporaFolderWithSlashes", CALCULATOR_REPLAY, placed::seedCorpora, "//", nullptr,
                   noTargetNamed("fuzz")},
        replayCase{"missing", SUITE_REPLAY, placed::seedCorpora, "/nope/fuzz_suite_run", nullptr,
                   cannotBeRead(ENOENT)},
        replayCase{"aFile", CALCULATOR_REPLAY, placed::scratchFile, "/fuzz_graph_file", nullptr,
                   cannotBeRead(ENOTDIR)},
        replayCase{"closedToItsReader", SUITE_REPLAY, placed::scratchClosedFolder, "/fuzz_suite_molfile/", nullptr,
                   cannotBeRead(EACCES)}),
    [](const ::testing::TestParamInfo<replayCase>& info) { return info.param.name; });

}  // namespace
