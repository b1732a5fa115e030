// One way for every refusal to end a run: a message on standard error and a
// non-zero exit status, so scripts can tell a refused input from a result.
#pragma once

#include <istream>
#include <string>

constexpr int REFUSAL_STATUS = 1;

[[noreturn]] void refuse(const std::string& message);
// A refusal of an input file: "FILE: line N: why".
[[noreturn]] void refuseAtLine(const std::string& sourceName, int lineNo, const std::string& why);
// The next line of an input file, or a refusal saying what it ended before.
std::string nextLineOrRefuse(std::istream& file, const std::string& sourceName, int lineNo, const std::string& what);
