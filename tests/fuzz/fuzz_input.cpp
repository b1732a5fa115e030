// Per-process scratch files of the fuzz targets.
#include "tests/fuzz/fuzz_input.h"

#include "calculator/shared/graph_file_reader.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace fuzzinput {

// The same role always maps to the same path within one process, e.g. process 4121 and role
// "input" give veltrix_fuzz_4121_input, so each input overwrites the last.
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
        // The error_code overload makes a file that was never written no error.
        std::error_code ignored;
        std::filesystem::remove(processFile(role), ignored);
    }
}

void brokenInvariant(const std::string& what) {
    std::cerr << "fuzz target: " << what << std::endl;
    std::abort();
}

void checkNeighbours(const molGraph& graph) {
    for (size_t i = 0; i < graph.atoms.size(); ++i)
        for (const bond& b : graph.atoms[i].bonds) {
            // The sign test comes first; a negative neighbour cast to size_t would wrap to a huge
            // value rather than fail the bound.
            if (b.neighbour < 0 || static_cast<size_t>(b.neighbour) >= graph.atoms.size())
                brokenInvariant("a bond names atom " + std::to_string(b.neighbour) + " of " +
                                std::to_string(graph.atoms.size()));
            if (static_cast<size_t>(b.neighbour) == i)
                brokenInvariant("a bond joins atom " + std::to_string(i) + " to itself");
        }
}

bool readGraphFile(const uint8_t* data, size_t size, molGraph& graph) {
    // The messages of the shared reader name the file "fuzz input", as the molfile reader's do.
    return readAccepted(data, size, graph,
                        [](std::ifstream& file, molGraph& g) { graphio(file, g, "fuzz input"); });
}

}  // namespace fuzzinput
