// Edge masks read as eight 64-bit words: the hash that keys the searches'
// mask tables and the numeric order of masks, both a word at a time. The
// standard hash of a bit set runs over its 64 bytes one at a time, and a
// comparison bit by bit costs 512 tests where one word usually decides.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "calculator/shared/molecule_graph.h"

constexpr int MASK_WORDS = MASK_BITS / 64;
using maskWordArray = std::array<uint64_t, MASK_WORDS>;

static_assert(sizeof(edgeMask) == sizeof(maskWordArray), "an edge mask is stored as its eight 64-bit words");
static_assert(std::is_trivially_copyable<edgeMask>::value, "an edge mask can be copied as bytes");

// Word w holds bits 64w .. 64w + 63, bit 64w + j as (1 << j): the layout of
// the standard library's bit sets (a test checks it).
inline maskWordArray maskWords(const edgeMask& mask) {
    maskWordArray words;
    std::memcpy(words.data(), &mask, sizeof words);
    return words;
}

// Calls f(bit) for every set bit of a mask, in ascending order.
template <typename F>
void forEachSetBit(const edgeMask& mask, F f) {
    const maskWordArray words = maskWords(mask);
    for (int w = 0; w < MASK_WORDS; ++w)
        for (uint64_t bits = words[w]; bits; bits &= bits - 1) f(static_cast<size_t>(64 * w + __builtin_ctzll(bits)));
}

// Ascending order of masks read as 512-bit unsigned numbers: the highest
// differing bit decides.
inline bool maskLess(const edgeMask& a, const edgeMask& b) {
    const maskWordArray x = maskWords(a), y = maskWords(b);
    for (int w = MASK_WORDS - 1; w >= 0; --w)
        if (x[w] != y[w]) return x[w] < y[w];
    return false;
}

// Hash of a mask for the searches' unordered tables: the words folded with
// a multiply and rotate, then a final avalanche so that masks differing in a
// few low bits spread over all buckets.
struct maskHash {
    size_t operator()(const edgeMask& mask) const {
        const maskWordArray words = maskWords(mask);
        uint64_t h = 0x9e3779b97f4a7c15ULL;
        for (uint64_t w : words) {
            h ^= w;
            h *= 0xff51afd7ed558ccdULL;
            h = (h << 31) | (h >> 33);
        }
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 33;
        return static_cast<size_t>(h);
    }
};
