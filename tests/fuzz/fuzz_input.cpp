// Per-process scratch files of the fuzz targets.
#include "tests/fuzz/fuzz_input.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fuzzinput {

std::string processFile(const std::string& role) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    return (folder / ("veltrix_fuzz_" + std::to_string(getpid()) + "_" + role)).string();
}

std::ifstream openAsFile(const uint8_t* data, size_t size) {
    const std::string path = processFile("input");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    return std::ifstream(path, std::ios::binary);
}

void removeProcessFiles() {
    for (const char* role : {"input", "pathway", "result"}) {
        std::error_code ignored;
        std::filesystem::remove(processFile(role), ignored);
    }
}

}  // namespace fuzzinput
