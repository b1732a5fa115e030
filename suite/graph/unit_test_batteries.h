// Graph algorithm 4: the unit-test batteries. The input name is a list file
// with one molecule name per line; each molecule is read from
// "unitTests/mol/" (or, with the battery flag, "unitTests/battery/") and the
// line with ".mol", run through the crystal approximation, and its result
// appended to one result file.
#pragma once

#include <string>

// The batch without pathways; prints "truncateTime: 0" after each molecule.
void lightUnitTest(std::string& listName, bool battery);
// The batch with the recording approximation: each molecule's pathway file
// is named by its line alone.
void lightUnitTestPrint(std::string& listName, bool battery);
