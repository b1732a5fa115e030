// The hash of the memo tables of both programs, over a state's vector of
// canonical ids.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The seed is the element count; for each element e,
// seed ^= (seed << 6) + (seed >> 2) + uint32(e + 0x9e3779b9).
// A pair of ints hashes as the vector of its two elements.
struct idVectorHash {
    size_t operator()(const std::vector<int>& key) const;
    size_t operator()(const std::pair<int, int>& key) const;
};
