// The option table of veltrix-suite. The conversions are the shared ones:
// strict 32-bit integers end the run on a malformed value, runTime is read
// loosely, pathwayFolder is taken as written. owBattery, which the table
// leaves out, converts with std::stoi: a value that is no number ends the
// run through its uncaught exception.
#include "suite/core/option_setters.h"

#include <string>

#include "calculator/shared/option_table.h"
#include "calculator/shared/run/fatal.h"
#include "suite/core/globals.h"

namespace {

// The algorithms either mode has.
constexpr int FIRST_ALGORITHM = 0;
constexpr int LAST_ALGORITHM = 4;

}  // namespace

void fillFptrTable() {
    fptrTable["runTime"] = owTime;
    fptrTable["discharge"] = owDischarge;
    fptrTable["enumMax"] = owEnumMax;
    fptrTable["searchDepth"] = owSearchDepth;
    fptrTable["pathway"] = owPathway;
    fptrTable["algoType"] = owAlgoType;
    fptrTable["runStrings"] = owRunStrings;
    fptrTable["fusionDepth"] = owFusionDepth;
    fptrTable["sdIncrement"] = owSDIncrement;
    fptrTable["pathwayFolder"] = owPathwayFolder;
}

// The searches discharge the memo every DISCHARGE_FREQUENCY steps, a
// remainder by it; 0 would divide by zero at the first step, so it is refused
// like a malformed value, before any input is opened.
void owDischarge(std::string& value) {
    const int frequency = strictInt(value, "discharge");
    if (frequency == 0) refuse("option -discharge: the discharge frequency must not be 0");
    DISCHARGE_FREQUENCY = frequency;
}

void owSearchDepth(std::string& value) { searchDepth = strictInt(value, "searchDepth"); }
void owAlgoType(std::string& value) {
    // Both modes have algorithms 0 to 4; any other number would run nothing
    // and end as if it had succeeded.
    const int chosen = strictInt(value, "algoType");
    if (chosen < FIRST_ALGORITHM || chosen > LAST_ALGORITHM)
        refuse("option -algoType: " + std::to_string(chosen) + " is outside " + std::to_string(FIRST_ALGORITHM) + ".." +
               std::to_string(LAST_ALGORITHM));
    algoType = chosen;
}
void owRunStrings(std::string& value) { runStrings = strictInt(value, "runStrings") != 0; }
void owFusionDepth(std::string& value) { fusion_depth = strictInt(value, "fusionDepth"); }
void owSDIncrement(std::string& value) { searchDepthIncrement = strictInt(value, "sdIncrement"); }
void owPathwayFolder(std::string& value) { pathwayFolder = value; }
void owBattery(std::string& value) { isBattery = std::stoi(value) != 0; }
