// Whole numbers of input text.
#include "calculator/shared/whole_number.h"

#include <cctype>
#include <cstdlib>

bool wholeNumber(const std::string& text, long& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    value = std::strtol(begin, &end, 10);
    if (end == begin) return false;
    // strtol stops at a NUL byte as at the end of the text; what follows
    // the digits is checked to the text's own end.
    for (const char* rest = end; rest != begin + text.size(); ++rest)
        if (!std::isspace(static_cast<unsigned char>(*rest))) return false;
    return true;
}
