// The id-vector hash.
#include "calculator/shared/id_vector_hash.h"

#include <cstdint>

namespace {
constexpr uint32_t HASH_SALT = 0x9e3779b9;
constexpr int HASH_SHIFT_LEFT = 6, HASH_SHIFT_RIGHT = 2;
}  // namespace

size_t idVectorHash::operator()(const std::vector<int>& key) const {
    // Seeding with the element count means vectors of different lengths start apart, and an empty
    // vector hashes to 0.
    uint64_t seed = key.size();
    for (int e : key) {
        // Each int is converted to uint32_t before the salt is added, so negative ids wrap rather
        // than overflow. Each step folds the shifted seed back in, so the order of the elements
        // changes the hash.
        const uint32_t salted = static_cast<uint32_t>(e) + HASH_SALT;
        seed ^= (seed << HASH_SHIFT_LEFT) + (seed >> HASH_SHIFT_RIGHT) + salted;
    }
    return static_cast<size_t>(seed);
}

size_t idVectorHash::operator()(const std::pair<int, int>& key) const {
    // The vector {first, second}, without building it.
    uint64_t seed = 2;
    for (int e : {key.first, key.second}) {
        const uint32_t salted = static_cast<uint32_t>(e) + HASH_SALT;
        seed ^= (seed << HASH_SHIFT_LEFT) + (seed >> HASH_SHIFT_RIGHT) + salted;
    }
    // Where size_t is 32 bits, only the low half of the 64-bit seed is returned.
    return static_cast<size_t>(seed);
}
