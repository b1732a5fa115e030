// Refusals that end the run.
#include "calculator/shared/run/fatal.h"

#include <cstdlib>
#include <iostream>

#include "calculator/shared/run/interrupt_signal.h"
#include "calculator/shared/run/run_state.h"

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
