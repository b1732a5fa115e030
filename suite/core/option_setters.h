// The options of veltrix-suite: its option table and the setters of its own
// options (the shared ones are in calculator/shared/option_table.h).
#pragma once

#include <string>

// Fills fptrTable with the ten options of the suite; flagParser calls it once.
void fillFptrTable();

void owDischarge(std::string& value);
void owSearchDepth(std::string& value);
void owAlgoType(std::string& value);
void owRunStrings(std::string& value);
void owFusionDepth(std::string& value);
void owSDIncrement(std::string& value);
void owPathwayFolder(std::string& value);
// Sets isBattery; no key of the option table reaches it, so the batteries
// keep their default folder. A value that is no number ends the run through
// the uncaught exception of std::stoi.
void owBattery(std::string& value);
