// The fuzz targets of veltrix-suite: its molfile reader, and whole runs of
// its graph searches. Each body takes one input, treats a refusal as a clean
// outcome and aborts on a broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>

int fuzzSuiteMolfile(const uint8_t* data, size_t size);
int fuzzSuiteRun(const uint8_t* data, size_t size);
