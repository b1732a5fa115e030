// The front end of veltrix: option table, help text, run driver.
#pragma once

#include <string>

// The help text, as printed by "veltrix --help". It describes the options in
// the words users know; the option table decides what the program does.
#define VELTRIX_HELP_TEXT                                                                                          \
    "The following are possible flags for veltrix:\n"                                                              \
    "\n"                                                                                                           \
    "-runTime=x : sets runTime to x miliseconds in windows and x microseconds in linux, default is unlimited\n"   \
    "\n"                                                                                                           \
    "-enumMax=x: sets the number of subgraphs the algorithm is allowed to enumerate to x, default is "            \
    "50,000,000. Setting this too large will cause memory issues for big graphs\n"                                 \
    "\n"                                                                                                           \
    "-pathwayFolder=x: sets the pathway folder for the string assembly algorithm to x\n"                           \
    "\n"                                                                                                           \
    "-pathway=x: if x is 1 (the default), a pathway file is generated, else if x is 0 no pathway will be "        \
    "generated\n"                                                                                                  \
    "\n"                                                                                                           \
    "-removeHydrogens=x: removes explicit hydrogens if greater than 0 (default), else leaves in explicit "        \
    "hydrogens. Only applies to molfile inputs."

// Finds the input (NAME.mol, else NAME), runs the calculation, writes NAMEOut.
void assemblyCalculator(std::string name);
// Program entry, kept apart from main() so tests can drive it.
int veltrixMain(int argc, char** argv);
