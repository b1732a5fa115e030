// Option parsing and the shared setters.
#include "calculator/shared/option_table.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "calculator/shared/run/fatal.h"
#include "calculator/shared/shared_state.h"

int strictInt(const std::string& value, const std::string& option) {
    const char* begin = value.c_str();
    char* end = nullptr;
    // Cleared first because strtol sets errno only on failure, so a stale ERANGE from earlier code
    // would refuse a good value.
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    if (end == begin)
        refuse("option -" + option + ": \"" + value + "\" is not a number");
    // long is wider than 32 bits on common 64-bit targets, so "3000000000" parses without ERANGE
    // and is refused only by the explicit bounds.
    if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        refuse("option -" + option + ": \"" + value + "\" is outside the 32-bit range");
    return static_cast<int>(parsed);
}

long looseLong(const std::string& value) { return std::strtol(value.c_str(), nullptr, 10); }

void flagParser(int argc, char** argv) {
    // The table is filled before any lookup, so every recognized key finds its program's setter.
    fillFptrTable();
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.empty() || arg[0] != '-') continue;
        const size_t eq = arg.find('=');
        // For "-enumMax=8" the key is "enumMax" and the value "8"; argv[0] and other arguments
        // without a leading '-' were skipped above.
        std::string key = arg.substr(1, eq == std::string::npos ? std::string::npos : eq - 1);
        // Without "=" the value handed on is the first three characters of
        // the argument, which no numeric setter accepts but runTime (0).
        std::string value = eq == std::string::npos ? arg.substr(0, 3) : arg.substr(eq + 1);
        auto setter = fptrTable.find(key);
        // Unknown keys are ignored without a message.
        if (setter != fptrTable.end()) setter->second(value);
    }
}

void help() { std::cout << helpstring << std::endl; }

void owTime(std::string& value) { runTimeMax = looseLong(value); }
void owEnumMax(std::string& value) { ENUM_MAX = strictInt(value, "enumMax"); }
// Any nonzero number, such as "-pathway=2", turns pathways on.
void owPathway(std::string& value) { isPathway = strictInt(value, "pathway") != 0; }
