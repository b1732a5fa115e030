// Replay of fuzz corpora in an ordinary build: every file of every folder
// given runs through the body of the target the folder is named for, the
// same body the fuzzer runs. A crash, a broken invariant or an exception
// other than a refusal fails the replay; the programs' own console output
// is dropped unless -v comes first.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr int REPLAY_FAILED = 1;
const char* const VERBOSE_FLAG = "-v";

// Sends standard output and standard error nowhere while it lives.
class silencedConsole {
public:
    explicit silencedConsole(bool active) {
        if (!active) return;
        outBuffer = std::cout.rdbuf(nullptr);
        errBuffer = std::cerr.rdbuf(nullptr);
    }
    ~silencedConsole() {
        if (outBuffer) std::cout.rdbuf(outBuffer);
        if (errBuffer) std::cerr.rdbuf(errBuffer);
    }
    silencedConsole(const silencedConsole&) = delete;
    silencedConsole& operator=(const silencedConsole&) = delete;

private:
    std::streambuf* outBuffer = nullptr;
    std::streambuf* errBuffer = nullptr;
};

const fuzzinput::fuzzTarget* targetNamed(const std::string& name) {
    for (const fuzzinput::fuzzTarget& t : fuzzinput::programTargets())
        if (name == t.name) return &t;
    return nullptr;
}

std::vector<uint8_t> bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folder `given` names: trailing slashes, one or more as tab completion
// writes them, end the same folder. The root stays itself.
std::filesystem::path folderNamed(const std::filesystem::path& given) {
    return given.has_filename() || !given.has_relative_path() ? given : given.parent_path();
}

// The regular files of `folder`, sorted. Throws filesystem_error where the
// folder is missing, no folder or cannot be read.
std::vector<std::filesystem::path> filesOf(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Runs every file of the folder `given`; false when the folder is no corpus
// of this program or some input failed. Messages name the folder as given.
bool replayFolder(const std::string& given, bool verbose) {
    const std::filesystem::path folder = folderNamed(given);
    // The root has no name of its own to look a target up by.
    const std::string name = folder.has_filename() ? folder.filename().string() : given;
    const fuzzinput::fuzzTarget* target = targetNamed(name);
    if (!target) {
        std::cerr << given << ": no fuzz target of this program is named " << name << "\n";
        return false;
    }
    std::vector<std::filesystem::path> files;
    try {
        files = filesOf(folder);
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << given << ": the corpus cannot be read: " << e.code().message() << "\n";
        return false;
    }
    if (files.empty()) {
        std::cerr << given << ": an empty corpus\n";
        return false;
    }
    int failures = 0;
    for (const std::filesystem::path& file : files) {
        if (verbose) std::cout << "replaying " << file.string() << std::endl;
        const std::vector<uint8_t> bytes = bytesOf(file);
        std::string failure;
        try {
            silencedConsole quiet(!verbose);
            target->body(bytes.data(), bytes.size());
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "an exception that is no std::exception";
        }
        if (!failure.empty()) {
            ++failures;
            std::cerr << file.string() << ": " << failure << "\n";
        }
    }
    std::cout << name << ": " << files.size() << " inputs, " << failures << " failed\n";
    return failures == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    const bool verbose = argc > 1 && std::string(argv[1]) == VERBOSE_FLAG;
    if (verbose) ++first;
    if (first >= argc) {
        std::cerr << "usage: " << argv[0] << " [" << VERBOSE_FLAG << "] CORPUS_FOLDER...\n";
        return REPLAY_FAILED;
    }
    bool ok = true;
    for (int i = first; i < argc; ++i) ok = replayFolder(argv[i], verbose) && ok;
    fuzzinput::removeProcessFiles();
    return ok ? 0 : REPLAY_FAILED;
}
