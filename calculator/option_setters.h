// The options of veltrix: its option table and the setters of its own
// options (the shared ones are in calculator/shared/option_table.h).
#pragma once

#include <string>

// Fills fptrTable with runTime, enumMax, pathway, removeHydrogens and
// compensateDisjoint; flagParser calls it once.
void fillFptrTable();

void owRemoveHydrogens(std::string& value);
void owDisjointCompensate(std::string& value);
