// The options of veltrix-suite: its fillFptrTable (declared with the shared
// option table in calculator/option_table.h) and its own setters.
#pragma once

#include <string>

void owDischarge(std::string& value);
void owSearchDepth(std::string& value);
void owAlgoType(std::string& value);
void owRunStrings(std::string& value);
void owFusionDepth(std::string& value);
void owSDIncrement(std::string& value);
void owPathwayFolder(std::string& value);
