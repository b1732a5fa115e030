// The fuzz targets of veltrix: its molfile reader, the graph-file reader
// both programs share, and whole runs of its branch and bound. Each body
// takes one input, treats a refusal as a clean outcome and aborts on a
// broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>

int fuzzCalculatorMolfile(const uint8_t* data, size_t size);
int fuzzGraphFile(const uint8_t* data, size_t size);
int fuzzCalculatorRun(const uint8_t* data, size_t size);
