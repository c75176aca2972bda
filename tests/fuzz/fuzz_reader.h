// The fuzzers' input taken as a stream of values: what runs out reads as zero bytes, so every
// input, however short, decodes to some sequence of calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct FuzzReader {
    const uint8_t* p;
    size_t n;
    template <typename T>
    T take() {
        T v{};
        const size_t k = n < sizeof(T) ? n : sizeof(T);
        std::memcpy(&v, p, k);
        p += k;
        n -= k;
        return v;
    }
    bool empty() const { return n == 0; }
};
