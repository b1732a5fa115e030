// The help text of veltrix-suite, printed by "-help". It is part of the
// program's interface, kept word for word (spelling included), and names
// only the algorithms 0 to 3 of each mode.
#pragma once

// Adjacent literals are joined at compile time into one constant string, which globals.cpp copies
// into helpstring at start. The defaults it quotes (discharge 30,000,000, enumMax 50,000,000,
// pathway 1, algoType 0) are plain text, not read from DEFAULT_DISCHARGE_FREQUENCY or the other
// start values, so a changed default must be changed here by hand as well. The enumMax entry is
// split over two literals with no newline between them, so it prints as one line. The text ends
// without a newline after the sdIncrement entry.
constexpr const char* SUITE_HELP_TEXT =
    "The following are possible flags for veltrix:\n"
    "\n"
    "-runStrings=x: if x is 0, it runs graph assembly; if not it runs string assembly\n"
    "\n"
    "-algoType=x:\n"
    "    There are four possibilities for x if runStrings is set to 0:\n"
    "    if x is 0 (the default), it runs the famous exact v5 recursive algorithm, the taxol killer\n"
    "    if x is 1, it runs the breadth first approximation, aka the \"crystal approximation\"\n"
    "    if x is 2, it runs the v4 exact algorithm\n"
    "    if x is 3, it runs the v4 memory-saving algorithm\n"
    "    \n"
    "    There are four possibilities for x if runStrings is set to 1:\n"
    "    if x is 0 (the default), it runs the exact v5 strings algorithm\n"
    "    if x is 1, it runs the v4 topological approximation\n"
    "    if x is 2, it runs the v5 topological approximation\n"
    "    if x is 3, it runs the akn (binary strings) algorithm\n"
    "\n"
    "-runTime=x : sets runTime to x miliseconds in windows and x microseconds in linux, default is unlimited\n"
    "\n"
    "-discharge=x : sets hash discharge frequency to x, default is 30,000,000 (currently does not work properly)\n"
    "\n"
    "-enumMax=x: sets the number of subgraphs the algorithm is allowed to enumerate to x, default is 50,000,000. "
    "Setting this too large will cause memory issues for big graphs\n"
    "\n"
    "-pathwayFolder=x: sets the pathway folder for the string assembly algorithm to x\n"
    "\n"
    "-pathway=x: if x is 1 (the default), a pathway file is generated, else if x is 0 no pathway will be generated\n"
    "\n"
    "-searchDepth=x: sets the search depth for the breadth first approximation to x\n"
    "\n"
    "-sdIncrement=x: sets the increment to the search depth for the breadth first approximation to x";
