// Refusals that end the run.
#include "calculator/shared/fatal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "calculator/shared/interrupt_signal.h"
#include "calculator/shared/shared_state.h"

bool refusalsInProcess = false;

namespace {

// The hint of the refusalHint alive, empty while none is.
std::string activeHint;

}  // namespace

refusalHint::refusalHint(const std::string& hint) { activeHint = hint; }
refusalHint::~refusalHint() { activeHint.clear(); }

void refuse(const std::string& given) {
    const std::string message = activeHint.empty() ? given : given + " " + activeHint;
    std::cout.flush();
    std::cerr << programName << ": " << message << std::endl;
    if (refusalsInProcess) throw refusal(message);
    // A refusal can come after a long search (a result file that cannot
    // be written): its tables go with the process, as at a normal end.
    if (LEAVE_TABLES_TO_PROCESS_END) endProcess(REFUSAL_STATUS);
    std::exit(REFUSAL_STATUS);
}

void refuseAtLine(const std::string& sourceName, int lineNo, const std::string& why) {
    refuse(sourceName + ": line " + std::to_string(lineNo) + ": " + why);
}

std::string quotedInput(const std::string& text) {
    static const char* const HEX_DIGITS = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= ' ' && byte <= '~') {
            quoted += c;
        } else {
            quoted += "\\x";
            quoted += HEX_DIGITS[byte >> 4];
            quoted += HEX_DIGITS[byte & 0xf];
        }
    }
    return quoted + "\"";
}

std::string resultFileUnwritten(const std::string& fileName) { return fileName + ": the result file cannot be written"; }

void refuseUnlessWritten(std::ostream& out, const std::string& fileName, const std::string& suffix) {
    out.flush();
    if (!out) refuse(resultFileUnwritten(fileName) + suffix);
}

bool pathwayFileLost = false;

namespace {

// The pathway file open, and the temporary name it is written under: empty
// while none is open, and the second for a file written through a link.
// Kept apart so that an answer ending from inside an allocation can remove
// the file without building a name.
std::string openPathwayName;
std::string openPartialName;

}  // namespace

void openPathwayFile(std::ofstream& file, const std::string& fileName) {
    openPathwayName = fileName;
    // A link in the file's place says where the pathway goes: it is
    // written through; a rename would replace the link.
    struct stat place;
    if (::lstat(fileName.c_str(), &place) == 0 && S_ISLNK(place.st_mode)) {
        openPartialName.clear();
        file.open(fileName);
        return;
    }
    openPartialName = fileName + PARTIAL_PATHWAY_SUFFIX;
    ::unlink(openPartialName.c_str());
    file.open(openPartialName);
    if (file.is_open()) return;
    // No new file can be made beside it (a folder the user may not write
    // to), but the pathway file itself may still be writable: it is
    // written in place.
    openPartialName.clear();
    file.clear();
    file.open(fileName);
}

void abandonPathwayFile() {
    std::cout.flush();
    std::cerr << programName << ": ";
    if (openPathwayName.empty()) {
        std::cerr << "out of memory before the pathway file was written; an earlier one is kept" << std::endl;
        return;
    }
    std::cerr << openPathwayName << ": out of memory while the pathway file was written; ";
    if (openPartialName.empty()) {
        std::cerr << "it is incomplete" << std::endl;
        return;
    }
    ::unlink(openPartialName.c_str());
    std::cerr << "an earlier one is kept" << std::endl;
}

bool closePathwayFile(std::ofstream& file, const std::string& fileName) {
    // Closing writes what is still buffered, so only its outcome tells
    // whether the whole file reached the disk.
    file.close();
    const bool underPartialName = !openPartialName.empty();
    const bool whole = file && (!underPartialName || std::rename(openPartialName.c_str(), fileName.c_str()) == 0);
    if (!whole && underPartialName) ::unlink(openPartialName.c_str());
    openPartialName.clear();
    openPathwayName.clear();
    if (whole) return true;
    std::cout.flush();
    std::cerr << programName << ": " << fileName << ": the pathway file cannot be written" << std::endl;
    pathwayFileLost = true;
    return false;
}

int finishedRunStatus() { return pathwayFileLost ? REFUSAL_STATUS : 0; }

bool openAndReadable(std::ifstream& file) {
    if (!file.is_open()) return false;
    // The first read fails at once on a folder; an empty file only ends.
    file.peek();
    return !file.bad();
}

std::string nextLineOrRefuse(std::istream& file, const std::string& sourceName, int lineNo, const std::string& what) {
    std::string line;
    if (!std::getline(file, line)) refuseAtLine(sourceName, lineNo, "the file ends before " + what);
    return line;
}
