// The line comparison at each vector width: 64 bytes a step, the differing bytes as a bit mask.
#include "present/line_compare.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LINE_COMPARE_X86 1
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace pscreen {

namespace {

// Bit i set where byte i of a and b differ, over 64 bytes. Without vectors: eight 8-byte words
// tell whether anything differs, and only then is each byte looked at.
struct BytesStep {
    static uint64_t differ64(const uint8_t* a, const uint8_t* b) {
        uint64_t any = 0;
        for (int i = 0; i < 64; i += 8) {
            uint64_t x, y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            any |= x ^ y;
        }
        if (any == 0) return 0;
        uint64_t bits = 0;
        for (int i = 0; i < 64; ++i) bits |= static_cast<uint64_t>(a[i] != b[i]) << i;
        return bits;
    }
};

#if LINE_COMPARE_X86
struct Sse2Step {
    static uint64_t differ16(const uint8_t* a, const uint8_t* b) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        return ~static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFF;
    }
    static uint64_t differ64(const uint8_t* a, const uint8_t* b) {
        return differ16(a, b) | differ16(a + 16, b + 16) << 16 | differ16(a + 32, b + 32) << 32 |
               differ16(a + 48, b + 48) << 48;
    }
};

struct Avx2Step {
    __attribute__((target("avx2"))) static uint64_t differ32(const uint8_t* a, const uint8_t* b) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
        return ~static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, y)))) &
               0xFFFFFFFFu;
    }
    __attribute__((target("avx2"))) static uint64_t differ64(const uint8_t* a, const uint8_t* b) {
        return differ32(a, b) | differ32(a + 32, b + 32) << 32;
    }
};

struct Avx512Step {
    __attribute__((target("avx512f,avx512bw"))) static uint64_t differ64(const uint8_t* a, const uint8_t* b) {
        return _mm512_cmpneq_epi8_mask(_mm512_loadu_si512(a), _mm512_loadu_si512(b));
    }
};
#endif

#if defined(__wasm_simd128__)
// WebAssembly's 128-bit vectors (the build for the web), where the byte loop is the slowest part of
// a present.
struct Wasm128Step {
    static uint64_t differ16(const uint8_t* a, const uint8_t* b) {
        return static_cast<uint64_t>(wasm_i8x16_bitmask(wasm_i8x16_ne(wasm_v128_load(a), wasm_v128_load(b))));
    }
    static uint64_t differ64(const uint8_t* a, const uint8_t* b) {
        return differ16(a, b) | differ16(a + 16, b + 16) << 16 | differ16(a + 32, b + 32) << 32 |
               differ16(a + 48, b + 48) << 48;
    }
};
#endif

// Whole steps of 64 from the front, then from the back down to the first difference; the parts
// shorter than a step byte by byte.
template <class Step>
inline ByteSpan span_with(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = 0;
    uint64_t bits = 0;
    while (i + 64 <= n && (bits = Step::differ64(a + i, b + i)) == 0) i += 64;
    if (bits) {
        i += static_cast<size_t>(__builtin_ctzll(bits));
    } else {
        while (i < n && a[i] == b[i]) ++i;
        if (i == n) return {n, n};
    }
    const size_t first = i;
    size_t end = n;
    while (end >= first + 64) {
        if ((bits = Step::differ64(a + end - 64, b + end - 64)) != 0)
            return {first, end - static_cast<size_t>(__builtin_clzll(bits))};
        end -= 64;
    }
    while (a[end - 1] == b[end - 1]) --end;  // stops at first at the latest
    return {first, end};
}

ByteSpan span_bytes(const uint8_t* a, const uint8_t* b, size_t n) { return span_with<BytesStep>(a, b, n); }
#if LINE_COMPARE_X86
__attribute__((flatten)) ByteSpan span_sse2(const uint8_t* a, const uint8_t* b, size_t n) {
    return span_with<Sse2Step>(a, b, n);
}
__attribute__((target("avx2"), flatten)) ByteSpan span_avx2(const uint8_t* a, const uint8_t* b, size_t n) {
    return span_with<Avx2Step>(a, b, n);
}
__attribute__((target("avx512f,avx512bw"), flatten)) ByteSpan span_avx512(const uint8_t* a, const uint8_t* b,
                                                                          size_t n) {
    return span_with<Avx512Step>(a, b, n);
}
#endif

#if defined(__wasm_simd128__)
ByteSpan span_wasm128(const uint8_t* a, const uint8_t* b, size_t n) { return span_with<Wasm128Step>(a, b, n); }
#endif

using SpanFunction = ByteSpan (*)(const uint8_t*, const uint8_t*, size_t);

SpanFunction function_of(CompareLevel level) {
    switch (level) {
        case CompareLevel::bytes: return span_bytes;
#if LINE_COMPARE_X86
        case CompareLevel::sse2: return span_sse2;
        case CompareLevel::avx2: return __builtin_cpu_supports("avx2") ? span_avx2 : nullptr;
        case CompareLevel::avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") ? span_avx512 : nullptr;
#endif
        default: return nullptr;
    }
}

SpanFunction best_function() {
#if defined(__wasm_simd128__)
    return span_wasm128;
#endif
    for (int level = COMPARE_LEVEL_COUNT - 1; level >= 0; --level)
        if (const SpanFunction f = function_of(static_cast<CompareLevel>(level))) return f;
    return span_bytes;
}

// Chosen once; a static's initialisation is safe from any thread.
const SpanFunction best = best_function();

}  // namespace

ByteSpan differing_span(const uint8_t* a, const uint8_t* b, size_t n) { return best(a, b, n); }

ByteSpan differing_span_at(CompareLevel level, const uint8_t* a, const uint8_t* b, size_t n) {
    const SpanFunction f = function_of(level);
    return f ? f(a, b, n) : ByteSpan{n, n};
}

bool compare_level_available(CompareLevel level) { return function_of(level) != nullptr; }

}  // namespace pscreen
