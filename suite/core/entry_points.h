// The entry functions main can select by runStrings and algoType, and the
// graph entry of algorithm 0. Each entry opens its input and result files
// itself; the name is the first command-line argument.
#pragma once

#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "calculator/shared/molecule_graph.h"
#include "calculator/shared/run/output_file.h"

// Graph mode.
// Algorithm 0: opens the molfile (name + ".mol") or else the graph file
// (name), writes the result file (name + "Out") and runs the exact recursive
// search, recording the pathway when `pathway` is set.
void recursive(std::string& name, bool pathway);
void breadthFirstApproximation(std::string& name, bool pathway);  // algorithm 1
void ordinal(std::string& name);                                   // algorithm 2
void memSaving(std::string& name, bool pathway);                   // algorithm 3
void lightUnitTest(std::string& listName, bool battery);           // algorithm 4
void lightUnitTestPrint(std::string& listName, bool battery);      // algorithm 4, with pathway

// String mode: one string per line of the file `path`; `label` writes the
// name and time lines into the result file.
void intervalRecursive(std::string& path, bool label);            // algorithm 0
void topologicalApproximation(std::string& path, bool label);     // algorithm 1
void topologicalApproximationNew(std::string& path, bool label);  // algorithm 2
void aknAlgorithm(std::string& path, bool label);                 // algorithm 3
void stringUnitTest(std::string& path, bool label);               // algorithm 4

// Writes the pathway of the best string assembly recorded so far.
void recoverStringPathway(const std::string& name);

// ---- Steps the graph entries share ----

// Opens name + ".mol" and reads it into `molecule`, naming it in inputFileName
// and the pathway file in moleculeName; false when there is no such file.
bool readMolfileInput(const std::string& name, molGraph& molecule);
// Writes name + " has assembly index: ", runs `search` (which writes the
// index line) and writes the "time to completion: " line. A signal that came
// before or during is answered first, so an interrupted run leaves the
// result unwritten.
void writeTimedResult(std::ostream& out, const std::string& name, const std::function<void()>& search);

// writeTimedResult into the result file of `name`, refused (message, status
// 1) when that file cannot be opened, before the search, or written and
// closed, after it.
void writeCheckedResult(resultFile& out, const std::string& name, const std::function<void()>& search);

// The entry of a graph search that reads a molfile or else a graph file:
// prints "opening ", creates the result file name + "Out", reads name +
// ".mol" or else the graph file name (or prints "No file found" and returns,
// the result file left empty) and writes the timed result of
// `search(molecule, result file)`.
void graphEntry(const std::string& name, const std::function<void(molGraph&, std::ostream&)>& search);

// The entry of a graph search that reads molfiles only: prints "opening ",
// creates the result file name + "Out", reads name + ".mol" (or prints "No
// file found" and returns false, the result file left empty) and writes the
// timed result of `search(molecule, result file)`.
bool molfileOnlyEntry(const std::string& name, const std::function<void(molGraph&, std::ostream&)>& search);

// Calls the entry that runStrings and algoType select, with the input name
// (the option setter refuses an algoType outside 0..4).
void dispatchEntry(std::string& name);
