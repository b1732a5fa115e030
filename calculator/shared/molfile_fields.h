// The fixed-column fields of molfile counts and bond lines, read alike by
// both programs' readers; a failure names the file and the line.
#pragma once

#include <cstddef>
#include <string>

// A field of characters [offset, offset + 3): leading blanks and a sign,
// then digits; no digits, or a value outside 32 bits, is refused.
int molfileField(const std::string& line, size_t offset, const std::string& sourceName, int lineNo);
