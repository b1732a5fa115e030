// The libFuzzer entry of one fuzz target: the build names the target's
// body in VELTRIX_FUZZ_BODY and links the program's targets source.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/fuzz_input.h"

#ifndef VELTRIX_FUZZ_BODY
#error "VELTRIX_FUZZ_BODY names the body of the fuzz target"
#endif

int VELTRIX_FUZZ_BODY(const uint8_t* data, size_t size);

// A fuzzer that ends normally leaves no scratch files behind; one that
// stopped at a crash leaves them in the temporary folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(fuzzinput::removeProcessFiles);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return VELTRIX_FUZZ_BODY(data, size); }
