// The option table shared by both programs: "-key=value" arguments looked up
// in a table of setters. Each program supplies its own fillFptrTable and
// help text; the setters of the options both know live here.
#pragma once

#include <string>

// Fills the table: each program defines it, with the setters of its own
// options, in its option_setters.cpp (declared again in option_setters.h).
void fillFptrTable();
void flagParser(int argc, char** argv);
void help();

void owTime(std::string& value);
void owEnumMax(std::string& value);
void owPathway(std::string& value);

// Strict decimal 32-bit conversion: leading blanks and a sign, then digits;
// trailing text is ignored. No leading digits, or a value outside 32 bits,
// is a usage error that ends the run before any input is opened.
int strictInt(const std::string& value, const std::string& option);
// Unchecked 64-bit conversion: text without a leading number gives 0.
long looseLong(const std::string& value);
