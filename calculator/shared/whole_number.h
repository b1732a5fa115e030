// Numbers of input files, read whole: a reader that took the leading digits
// of "2x" or of "2" followed by a NUL byte would read a damaged file as a
// sound one, so a number is accepted only when nothing but white space
// stands beside it.
#pragma once

#include <string>

// True when `text` is white space, an optional sign and decimal digits, then
// white space only, to its last byte; `value` is then the number. A number
// beyond the range of long comes back as LONG_MIN or LONG_MAX, outside every
// range a reader accepts.
bool wholeNumber(const std::string& text, long& value);
