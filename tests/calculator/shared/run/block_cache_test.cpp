// The programs' operator new and delete, linked into this test alone: every
// size a class can hold, freed sized and unsized, comes back whole and is
// handed out again for a request that fits it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Sizes around every class edge up to past the largest class.
std::vector<std::size_t> sizesToTry() {
    std::vector<std::size_t> sizes;
    for (std::size_t n = 0; n <= 8300; n += (n < 600 ? 1 : 37)) sizes.push_back(n);
    return sizes;
}

TEST(BlockCache, EveryBlockHoldsWhatWasAskedThroughRoundsOfReuse) {
    for (int round = 0; round < 3; ++round) {
        std::vector<std::pair<unsigned char*, std::size_t>> held;
        for (std::size_t n : sizesToTry()) {
            auto* p = static_cast<unsigned char*>(::operator new(n));
            std::memset(p, static_cast<int>(n & 0xff), n);
            held.emplace_back(p, n);
        }
        for (const auto& [p, n] : held)
            for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(p[k], static_cast<unsigned char>(n & 0xff)) << n;
        // Every other block goes back sized, the rest unsized; the next round
        // asks for the same sizes from the lists.
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (i % 2)
                ::operator delete(held[i].first, held[i].second);
            else
                ::operator delete(held[i].first);
        }
    }
}

// A small block freed by a sized delete is the next one handed out for a
// request of its size. (An unsized delete files a block by what the C
// library says it holds, which may be a larger class.)
TEST(BlockCache, AFreedSmallBlockIsHandedOutAgain) {
    for (std::size_t n : {8u, 24u, 100u, 4096u, 8192u}) {
        void* p = ::operator new(n);
        ::operator delete(p, n);
        void* q = ::operator new(n);
        EXPECT_EQ(p, q) << n;
        ::operator delete(q, n);
    }
}

TEST(BlockCache, ArraysAndTheNothrowFormsWork) {
    for (std::size_t n : {1u, 17u, 100u, 5000u, 9000u}) {
        char* a = new char[n];
        std::memset(a, 1, n);
        delete[] a;
        char* b = new (std::nothrow) char[n];
        ASSERT_NE(b, nullptr);
        std::memset(b, 2, n);
        delete[] b;
        void* c = ::operator new(n, std::nothrow);
        ASSERT_NE(c, nullptr);
        std::memset(c, 3, n);
        ::operator delete(c, std::nothrow);
    }
    std::vector<std::vector<int>> nested(200, std::vector<int>(33, 7));
    for (auto& v : nested) v.resize(v.size() * 3, 8);
    EXPECT_EQ(nested[199][98], 8);
}

}  // namespace
