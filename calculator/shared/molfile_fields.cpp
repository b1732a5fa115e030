// Fixed-column molfile fields.
#include "calculator/shared/molfile_fields.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "calculator/shared/fatal.h"

namespace {
// Counts and bond fields are three characters wide.
constexpr size_t FIELD_WIDTH = 3;
}  // namespace

int molfileField(const std::string& line, size_t offset, const std::string& sourceName, int lineNo) {
    if (line.size() < offset)
        refuseAtLine(sourceName, lineNo, "the line is too short for the field at column " + std::to_string(offset + 1));
    const std::string field = line.substr(offset, FIELD_WIDTH);
    const char* begin = field.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin)
        refuseAtLine(sourceName, lineNo, "\"" + field + "\" at column " + std::to_string(offset + 1) + " is not a number");
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        refuseAtLine(sourceName, lineNo, "\"" + field + "\" is out of range");
    return static_cast<int>(value);
}
