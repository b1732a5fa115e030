// One way for every refusal to end a run: a message on standard error and a
// non-zero exit status, so scripts can tell a refused input from a result.
// Files that cannot be read are told apart here as well; files that cannot
// be written are refused through output_file.h.
#pragma once

#include <fstream>
#include <istream>
#include <stdexcept>
#include <string>

constexpr int REFUSAL_STATUS = 1;

// What a refusal throws when refusals are kept in process.
struct refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// False in both programs: a refusal prints its message and ends the process.
// Code that runs the readers and searches many times in one process (the
// fuzz targets and their corpus replay) sets it, and a refusal then prints
// the same message and throws `refusal` for it to catch.
extern bool refusalsInProcess;

[[noreturn]] void refuse(const std::string& message);
// While one lives, every refusal ends with " " and `hint`: a reader that
// sees more than its own lines in a failure (the graph file reader given a
// name ending in ".mol") says so after whichever line failed.
struct refusalHint {
    explicit refusalHint(const std::string& hint);
    ~refusalHint();
    refusalHint(const refusalHint&) = delete;
    refusalHint& operator=(const refusalHint&) = delete;
};
// A refusal of an input file: "FILE: line N: why".
[[noreturn]] void refuseAtLine(const std::string& sourceName, int lineNo, const std::string& why);
// A piece of an input file as a refusal shows it: in double quotes, every
// byte outside printable ASCII (a NUL, a carriage return, an escape
// sequence) written as \xHH, so the message stays one readable line.
std::string quotedInput(const std::string& text);
// Whether `file`, just opened, can be read: a folder, or a file whose first
// read fails, opens but cannot be read, and is no input at all.
bool openAndReadable(std::ifstream& file);
// The next line of an input file, or a refusal saying what it ended before.
std::string nextLineOrRefuse(std::istream& file, const std::string& sourceName, int lineNo, const std::string& what);
