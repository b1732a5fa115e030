// The option table of veltrix. The conversions are the shared ones: strict
// 32-bit integers end the run on a malformed value, runTime is read loosely.
#include "calculator/option_setters.h"

#include "calculator/globals.h"
#include "calculator/shared/option_table.h"

void fillFptrTable() {
    fptrTable["runTime"] = owTime;
    fptrTable["enumMax"] = owEnumMax;
    fptrTable["pathway"] = owPathway;
    fptrTable["removeHydrogens"] = owRemoveHydrogens;
    fptrTable["compensateDisjoint"] = owDisjointCompensate;
}

void owRemoveHydrogens(std::string& value) { removeHydrogens = strictInt(value, "removeHydrogens") != 0; }
void owDisjointCompensate(std::string& value) {
    disjointCompensation = strictInt(value, "compensateDisjoint") != 0;
}
