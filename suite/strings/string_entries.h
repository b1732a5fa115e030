// The entries of the string mode and the line loop they share: one search
// per line of the strings file, the console lines, the labelled result
// lines, the per-line timing, the tables emptied between lines and the line
// counter of the pathway file names.
#pragma once

#include <functional>
#include <ostream>
#include <string>

// A per-line driver: searches originalString and writes the index and "\n".
using stringDriver = std::function<int(std::ostream& out, std::string& path)>;

// How an entry's loop differs from the default run's.
struct lineLoopRules {
    bool labelWithFlag = true;     // label lines when the flag is set (the unit test: when it is clear)
    bool unitTestTimers = false;   // reset the nine timers per line, print them unlabelled, print the total time
    bool clearInitialHash = false; // also empty initialHash after each line
    bool clearGraphIds = false;    // also empty lightKey and lightMaskHash after each line
};

// The line loop over the strings file `path`; the recording driver when
// printPathway is set.
void runLineLoop(std::string& path, bool flag, const stringDriver& plain, const stringDriver& recording,
                 lineLoopRules rules);
