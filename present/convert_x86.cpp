// The packed group on x86-64: SSE2 on every processor, AVX2 and AVX-512 byte permutes
// where the processor has them. Every level writes exactly the plain group's pixels; the part of a
// line shorter than one step goes through the plain code. Paletted pages are mostly long runs of
// one index, so each level stores a vector of indices that holds a single index as that index's
// broadcast display values and looks up only the rest.
#include "present/convert_internal.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// GCC 12 warns about the deliberately undefined start values inside its AVX-512 intrinsics.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include <algorithm>

namespace pscreen {

using namespace convert_detail;
#define CONVERT_AVX2 __attribute__((target("avx2")))
#define CONVERT_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi")))
// An entry inlines its whole line walk, so the line kernels are compiled at the entry's level and
// no call is made per line.
#define ENTRY_SSE2 __attribute__((flatten))
#define ENTRY_AVX2 __attribute__((target("avx2"), flatten))
#define ENTRY_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"), flatten))

namespace {

constexpr ChannelOrder R = ChannelOrder::red_low;
constexpr ChannelOrder B = ChannelOrder::blue_low;

constexpr int bytes_of(int bits) { return (bits + 7) / 8; }

inline __m128i load128(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store128(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i splat16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }

// ---- paletted screens --------------------------------------------------------------------------

// Runs Kernel over the marked lines with the display values of the palette in Kernel::values.
template <int Bits, ChannelOrder Order, class Kernel>
inline void run_paletted(uint8_t* destination, int32_t destination_pitch) {
    const auto ctx = walkable_screen(destination, PALETTED);
    if (!ctx) return;
    const int64_t first = first_marked_line(*ctx);
    if (first == static_cast<int64_t>(ctx->height) * ctx->line_multiplier) return;
    Kernel kernel;
    palette_values<Bits, Order>(*ctx, kernel.values);
    kernel.prepare();
    walk_lines(*ctx, first, destination, destination_pitch, kernel);
}

// Display value of the pixel whose index is byte k of eight packed indices.
inline uint64_t value_at(const uint32_t* values, uint64_t indices, int k) {
    return values[(indices >> (8 * k)) & 0xFF];
}

// Four table entries, picked by bytes k..k+3 of eight packed indices, loaded straight into one
// register (cheaper than combining them in general registers first).
inline __m128i four_entries(const int32_t* table, uint64_t indices, int k) {
    auto at = [table, indices](int j) { return _mm_cvtsi32_si128(table[(indices >> (8 * j)) & 0xFF]); };
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(at(k), at(k + 1)), _mm_unpacklo_epi32(at(k + 2), at(k + 3)));
}

// The palette's display values, and the same as entries that load straight into vector lanes.
template <int Bits>
struct PaletteEntries {
    uint32_t values[256];
    // At 15 and 16 bits each value has its top bit flipped and is sign-extended from 16 bits, so
    // that the signed pack to words keeps it exactly; the flip is undone after the pack.
    int32_t entries[256];

    void prepare() {
        for (int i = 0; i < 256; ++i)
            entries[i] =
                Bits == 15 || Bits == 16 ? static_cast<int16_t>(values[i] ^ 0x8000) : static_cast<int32_t>(values[i]);
    }
};

inline __m128i unflip_words(__m128i v) { return _mm_xor_si128(v, _mm_set1_epi16(static_cast<short>(0x8000))); }

// When to test a vector of indices for a run: after a miss, as many vectors as there were misses
// in a row (at most 32, this one included) go through the look-ups before the next test. A page
// of varied indices then pays for about one test in 32 vectors, and look-ups run in long
// stretches; a line across a long run costs one failed test, since a run's vectors hit.
class RunSchedule {
public:
    void hit() { misses_ = 0; }
    // Vectors, this one included, to convert by look-up before the next test.
    int miss() {
        if (misses_ < 32) ++misses_;
        return misses_;
    }

private:
    int misses_ = 0;
};

// What a converter keeps about runs from vector to vector and line to line: the display bytes of
// Width pixels of one index (what a vector of indices holding only that index becomes, rebuilt
// only when the index changes, which on real pages is rare) and the schedule of the tests.
template <int Bits, int Width>
struct Runs {
    alignas(64) uint8_t bytes[Width * bytes_of(Bits)];
    int index = -1;
    RunSchedule schedule;

    const uint8_t* pattern(uint8_t i, const uint32_t* values) {
        if (i != index) {
            const uint32_t v = values[i];
            plain_line<Bits>(bytes, Width, [v](ptrdiff_t) { return v; });
            index = i;
        }
        return bytes;
    }
};

// Per level: whether one vector of indices holds a single index (compared with its first), and
// the store of Bytes vectors of a run's pattern.
struct Sse2Vector {
    static constexpr int WIDTH = 16;
    static bool uniform(const uint8_t* s) {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(load128(s), _mm_set1_epi8(static_cast<char>(s[0])))) == 0xFFFF;
    }
    template <int Bytes>
    static void put(uint8_t* d, const uint8_t* pattern) {
        for (int k = 0; k < Bytes; ++k) store128(d + 16 * k, load128(pattern + 16 * k));
    }
};
struct Avx2Vector {
    static constexpr int WIDTH = 32;
    CONVERT_AVX2 static bool uniform(const uint8_t* s) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        return _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(s[0])))) == -1;
    }
    template <int Bytes>
    CONVERT_AVX2 static void put(uint8_t* d, const uint8_t* pattern) {
        for (int k = 0; k < Bytes; ++k)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32 * k),
                                _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern + 32 * k)));
    }
};
struct Avx512Vector {
    static constexpr int WIDTH = 64;
    CONVERT_AVX512 static bool uniform(const uint8_t* s) {
        return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(s), _mm512_set1_epi8(static_cast<char>(s[0]))) == ~uint64_t{0};
    }
    template <int Bytes>
    CONVERT_AVX512 static void put(uint8_t* d, const uint8_t* pattern) {
        for (int k = 0; k < Bytes; ++k) _mm512_storeu_si512(d + 64 * k, _mm512_load_si512(pattern + 64 * k));
    }
};

// One line through Kernel with uniform runs taken out: a whole vector of indices that holds one
// index becomes that index's broadcast display values; the others go through the kernel's
// look-up steps, as does the rest of the line, and the plain step takes what is left. Kernel
// provides values, runs (Runs of the vector's width) and steps(d, s, x, end), which
// converts pixels x..end in whole steps and returns where it stopped.
template <class Vector, int Bits, class Kernel>
inline void convert_with_runs(const Kernel& kernel, uint8_t* d, const uint8_t* s, int32_t w) {
    constexpr int BYTES = bytes_of(Bits);
    const ptrdiff_t whole = w - w % Vector::WIDTH;
    ptrdiff_t x = 0;
    RunSchedule schedule = kernel.runs.schedule;  // a local copy stays in registers
    while (x < whole) {
        if (Vector::uniform(s + x)) {
            Vector::template put<BYTES>(d + BYTES * x, kernel.runs.pattern(s[x], kernel.values));
            schedule.hit();
            x += Vector::WIDTH;
        } else {
            x = kernel.steps(d, s, x, std::min<ptrdiff_t>(whole, x + Vector::WIDTH * schedule.miss()));
        }
    }
    kernel.runs.schedule = schedule;
    x = kernel.steps(d, s, x, w);
    plain_paletted<Bits>(d + BYTES * x, s + x, static_cast<int32_t>(w - x), kernel.values);
}

// Eight look-ups per step from one 8-byte index load, assembled in registers and stored whole.
template <int Bits>
struct Sse2Paletted : PaletteEntries<Bits> {
    mutable Runs<Bits, Sse2Vector::WIDTH> runs;

    ptrdiff_t steps(uint8_t* d, const uint8_t* s, ptrdiff_t x, ptrdiff_t end) const {
        const uint32_t* values = this->values;
        const int32_t* entries = this->entries;
        for (; x + 8 <= end; x += 8) {
            uint64_t ix;
            std::memcpy(&ix, s + x, 8);
            if constexpr (Bits == 32) {
                store128(d + 4 * x, four_entries(entries, ix, 0));
                store128(d + 4 * x + 16, four_entries(entries, ix, 4));
            } else if constexpr (Bits == 24) {
                auto u = [values, ix](int k) { return value_at(values, ix, k); };
                store64(d + 3 * x, u(0) | u(1) << 24 | u(2) << 48);
                store64(d + 3 * x + 8, u(2) >> 16 | u(3) << 8 | u(4) << 32 | u(5) << 56);
                store64(d + 3 * x + 16, u(5) >> 8 | u(6) << 16 | u(7) << 40);
            } else {
                store128(d + 2 * x,
                         unflip_words(_mm_packs_epi32(four_entries(entries, ix, 0), four_entries(entries, ix, 4))));
            }
        }
        return x;
    }
    void operator()(uint8_t* d, const uint8_t* s, int32_t w) const {
        convert_with_runs<Sse2Vector, Bits>(*this, d, s, w);
    }
};

CONVERT_AVX2 inline __m256i eight_entries(const int32_t* table, uint64_t indices) {
    return _mm256_setr_m128i(four_entries(table, indices, 0), four_entries(table, indices, 4));
}

// Eight or sixteen look-ups per step, assembled into 256-bit registers; at 24 bits a byte
// shuffle closes up the pixels. Gathers measured slower than these loads and are not used.
template <int Bits>
struct Avx2Paletted : PaletteEntries<Bits> {
    mutable Runs<Bits, Avx2Vector::WIDTH> runs;

    CONVERT_AVX2 ptrdiff_t steps(uint8_t* d, const uint8_t* s, ptrdiff_t x, ptrdiff_t end) const {
        const int32_t* entries = this->entries;
        if constexpr (Bits == 32) {
            for (; x + 8 <= end; x += 8) {
                uint64_t ix;
                std::memcpy(&ix, s + x, 8);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * x), eight_entries(entries, ix));
            }
        } else if constexpr (Bits == 24) {
            // Each lane keeps its four 3-byte pixels in its low 12 bytes; then the lanes close up.
            const __m256i squeeze = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4,
                                                     5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
            const __m256i close_up = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
            for (; x + 8 <= end; x += 8) {
                uint64_t ix;
                std::memcpy(&ix, s + x, 8);
                const __m256i p =
                    _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(eight_entries(entries, ix), squeeze), close_up);
                store128(d + 3 * x, _mm256_castsi256_si128(p));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 3 * x + 16), _mm256_extracti128_si256(p, 1));
            }
        } else {
            for (; x + 16 <= end; x += 16) {
                uint64_t ix[2];
                std::memcpy(ix, s + x, 16);
                const __m256i words = _mm256_packs_epi32(eight_entries(entries, ix[0]), eight_entries(entries, ix[1]));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 2 * x),
                                    _mm256_xor_si256(_mm256_permute4x64_epi64(words, 0xD8),
                                                     _mm256_set1_epi16(static_cast<short>(0x8000))));
            }
        }
        return x;
    }
    CONVERT_AVX2 void operator()(uint8_t* d, const uint8_t* s, int32_t w) const {
        convert_with_runs<Avx2Vector, Bits>(*this, d, s, w);
    }
};

// A 256-entry byte table in four registers.
struct ByteTable {
    __m512i q0, q1, q2, q3;
};

CONVERT_AVX512 inline ByteTable load_byte_table(const uint8_t* t) {
    return {_mm512_loadu_si512(t), _mm512_loadu_si512(t + 64), _mm512_loadu_si512(t + 128),
            _mm512_loadu_si512(t + 192)};
}

// 64 byte look-ups: two 128-entry permutes, chosen by the index's top bit.
CONVERT_AVX512 inline __m512i look_up(const ByteTable& t, __m512i index, __mmask64 top_half) {
    const __m512i low = _mm512_permutex2var_epi8(t.q0, index, t.q1);
    const __m512i high = _mm512_permutex2var_epi8(t.q2, index, t.q3);
    return _mm512_mask_blend_epi8(top_half, low, high);
}

// Byte positions that interleave three 64-byte planes into 192 bytes of 3-byte pixels: output
// register k, byte m holds byte (64k + m) % 3 of pixel (64k + m) / 3. Values index the first two
// planes as one 128-byte table; the third plane is merged under a mask.
struct Interleave24 {
    alignas(64) uint8_t index[3][64];
    uint64_t third[3];
};

constexpr Interleave24 make_interleave24() {
    Interleave24 t{};
    for (int k = 0; k < 3; ++k) {
        t.third[k] = 0;
        for (int m = 0; m < 64; ++m) {
            const int g = 64 * k + m;
            const int pixel = g / 3;
            const int channel = g % 3;
            t.index[k][m] = static_cast<uint8_t>(pixel + (channel == 1 ? 64 : 0));
            if (channel == 2) t.third[k] |= uint64_t{1} << m;
        }
    }
    return t;
}

constexpr Interleave24 INTERLEAVE24 = make_interleave24();

// The 64 pixels at x from the look-ups of each byte plane, interleaved in the display's order: one
// maker per pixel size, its constants loaded once before the loop keeps them in registers.
template <int Bits>
struct Avx512Pixels {
    // Pre-ordered (qwords) so that the in-lane unpacks give pixel order.
    __m512i order;
    CONVERT_AVX512 static Avx512Pixels load() { return {_mm512_setr_epi64(0, 4, 1, 5, 2, 6, 3, 7)}; }
    CONVERT_AVX512 void store(const ByteTable* t, uint8_t* d, const uint8_t* s, ptrdiff_t x) const {
        const __m512i index = _mm512_permutexvar_epi64(order, _mm512_loadu_si512(s + x));
        const __mmask64 top = _mm512_movepi8_mask(index);
        const __m512i b0 = look_up(t[0], index, top);
        const __m512i b1 = look_up(t[1], index, top);
        _mm512_storeu_si512(d + 2 * x, _mm512_unpacklo_epi8(b0, b1));
        _mm512_storeu_si512(d + 2 * x + 64, _mm512_unpackhi_epi8(b0, b1));
    }
};

template <>
struct Avx512Pixels<24> {
    __m512i interleave[3];
    CONVERT_AVX512 static Avx512Pixels load() {
        return {{_mm512_load_si512(INTERLEAVE24.index[0]), _mm512_load_si512(INTERLEAVE24.index[1]),
                 _mm512_load_si512(INTERLEAVE24.index[2])}};
    }
    CONVERT_AVX512 void store(const ByteTable* t, uint8_t* d, const uint8_t* s, ptrdiff_t x) const {
        const __m512i index = _mm512_loadu_si512(s + x);
        const __mmask64 top = _mm512_movepi8_mask(index);
        const __m512i b0 = look_up(t[0], index, top);
        const __m512i b1 = look_up(t[1], index, top);
        const __m512i b2 = look_up(t[2], index, top);
        uint8_t* o = d + 3 * x;
        for (int k = 0; k < 3; ++k) {
            const __m512i first_two = _mm512_permutex2var_epi8(b0, interleave[k], b1);
            _mm512_storeu_si512(o + 64 * k,
                                _mm512_mask_permutexvar_epi8(first_two, INTERLEAVE24.third[k], interleave[k], b2));
        }
    }
};

template <>
struct Avx512Pixels<32> {
    // The unpacks work within 128-bit lanes; pre-ordering the indices (a 4 x 4 transpose of
    // dwords) makes their results come out in pixel order.
    __m512i order;
    CONVERT_AVX512 static Avx512Pixels load() {
        return {_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15)};
    }
    CONVERT_AVX512 void store(const ByteTable* t, uint8_t* d, const uint8_t* s, ptrdiff_t x) const {
        const __m512i index = _mm512_permutexvar_epi32(order, _mm512_loadu_si512(s + x));
        const __mmask64 top = _mm512_movepi8_mask(index);
        const __m512i b0 = look_up(t[0], index, top);
        const __m512i b1 = look_up(t[1], index, top);
        const __m512i b2 = look_up(t[2], index, top);
        const __m512i zero = _mm512_setzero_si512();
        const __m512i lo01 = _mm512_unpacklo_epi8(b0, b1);
        const __m512i hi01 = _mm512_unpackhi_epi8(b0, b1);
        const __m512i lo2 = _mm512_unpacklo_epi8(b2, zero);
        const __m512i hi2 = _mm512_unpackhi_epi8(b2, zero);
        uint8_t* o = d + 4 * x;
        _mm512_storeu_si512(o, _mm512_unpacklo_epi16(lo01, lo2));
        _mm512_storeu_si512(o + 64, _mm512_unpackhi_epi16(lo01, lo2));
        _mm512_storeu_si512(o + 128, _mm512_unpacklo_epi16(hi01, hi2));
        _mm512_storeu_si512(o + 192, _mm512_unpackhi_epi16(hi01, hi2));
    }
};

// 64 pixels per step: each byte of the display value is looked up in its own 256-byte plane,
// then the planes are interleaved into pixels.
template <int Bits>
struct Avx512Paletted {
    static constexpr int PLANES = Bits == 15 || Bits == 16 ? 2 : 3;
    uint32_t values[256];
    alignas(64) uint8_t planes[PLANES][256];

    mutable Runs<Bits, Avx512Vector::WIDTH> runs;

    void prepare() {
        for (int p = 0; p < PLANES; ++p)
            for (int i = 0; i < 256; ++i) planes[p][i] = static_cast<uint8_t>(values[i] >> (8 * p));
    }

    // Where the look-ups from x are to stop before the next test: x itself when the 64 pixels at
    // x held one index and were stored as a run. The look-up loop keeps its tables in registers,
    // so it asks this between its stretches itself.
    CONVERT_AVX512 ptrdiff_t run_or_stretch(RunSchedule& schedule, uint8_t* d, const uint8_t* s, ptrdiff_t x,
                                            ptrdiff_t whole) const {
        if (!Avx512Vector::uniform(s + x)) return std::min<ptrdiff_t>(whole, x + 64 * schedule.miss());
        Avx512Vector::put<bytes_of(Bits)>(d + bytes_of(Bits) * x, runs.pattern(s[x], values));
        schedule.hit();
        return x;
    }

    CONVERT_AVX512 void operator()(uint8_t* d, const uint8_t* s, int32_t w) const {
        ptrdiff_t x = 0;
        const ptrdiff_t whole = w - w % 64;
        RunSchedule schedule = runs.schedule;  // a local copy stays in registers
        if (w >= 64) {
            ByteTable t[PLANES];
            for (int p = 0; p < PLANES; ++p) t[p] = load_byte_table(planes[p]);
            const Avx512Pixels<Bits> pixels = Avx512Pixels<Bits>::load();
            while (x < whole) {
                const ptrdiff_t end = run_or_stretch(schedule, d, s, x, whole);
                if (end == x) {
                    x += 64;
                    continue;
                }
                for (; x < end; x += 64) pixels.store(t, d, s, x);
            }
        }
        runs.schedule = schedule;
        plain_paletted<Bits>(d + bytes_of(Bits) * x, s + x, static_cast<int32_t>(w - x), values);
    }
};

template <int Bits, ChannelOrder Order>
ENTRY_SSE2 void sse2_paletted(uint8_t* destination, int32_t destination_pitch) {
    run_paletted<Bits, Order, Sse2Paletted<Bits>>(destination, destination_pitch);
}
template <int Bits, ChannelOrder Order>
ENTRY_AVX2 void avx2_paletted(uint8_t* destination, int32_t destination_pitch) {
    run_paletted<Bits, Order, Avx2Paletted<Bits>>(destination, destination_pitch);
}
template <int Bits, ChannelOrder Order>
ENTRY_AVX512 void avx512_paletted(uint8_t* destination, int32_t destination_pitch) {
    run_paletted<Bits, Order, Avx512Paletted<Bits>>(destination, destination_pitch);
}

// ---- 16-bit and 32-bit screens: shifts and masks, eight pixels per step ---------------------

// Widened 8-bit channels of eight 5-6-5 pixels as dwords in display order (high channel in
// bits 16..23), matching the tables of conversion_table.
template <ChannelOrder Order>
inline void widen_565(__m128i p, __m128i& first4, __m128i& last4) {
    const __m128i r = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 8), splat16(0xF8)), _mm_srli_epi16(p, 13));
    const __m128i g = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 3), splat16(0xFC)),
                                   _mm_and_si128(_mm_srli_epi16(p, 9), splat16(3)));
    const __m128i b = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(p, 3), splat16(0xF8)),
                                   _mm_and_si128(_mm_srli_epi16(p, 2), splat16(7)));
    const __m128i low = Order == ChannelOrder::blue_low ? b : r;
    const __m128i high = Order == ChannelOrder::blue_low ? r : b;
    const __m128i low_words = _mm_or_si128(low, _mm_slli_epi16(g, 8));
    first4 = _mm_unpacklo_epi16(low_words, high);
    last4 = _mm_unpackhi_epi16(low_words, high);
}

template <int Bits, ChannelOrder Order>
struct Sse2Screen16 {
    const uint8_t* table;
    void operator()(uint8_t* d, const uint8_t* s, int32_t w) const {
        ptrdiff_t x = 0;
        for (; x + 8 <= w; x += 8) {
            const __m128i p = load128(s + 2 * x);
            if constexpr (Bits == 15 && Order == B) {
                store128(d + 2 * x, _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 1), splat16(0x7FE0)),
                                                 _mm_and_si128(p, splat16(0x1F))));
            } else if constexpr (Bits == 15) {
                const __m128i blue = _mm_slli_epi16(_mm_and_si128(p, splat16(0x1F)), 10);
                const __m128i green = _mm_and_si128(_mm_srli_epi16(p, 1), splat16(0x3E0));
                store128(d + 2 * x, _mm_or_si128(_mm_or_si128(blue, green), _mm_srli_epi16(p, 11)));
            } else if constexpr (Bits == 16) {
                static_assert(Order == R, "16 to 16 bits blue_low is copy_lines");
                const __m128i green = _mm_and_si128(p, splat16(0x7E0));
                store128(d + 2 * x, _mm_or_si128(_mm_or_si128(_mm_slli_epi16(p, 11), green), _mm_srli_epi16(p, 11)));
            } else {
                __m128i first4, last4;
                widen_565<Order>(p, first4, last4);
                if constexpr (Bits == 32) {
                    store128(d + 4 * x, first4);
                    store128(d + 4 * x + 16, last4);
                } else {
                    alignas(16) uint32_t v[8];
                    _mm_store_si128(reinterpret_cast<__m128i*>(v), first4);
                    _mm_store_si128(reinterpret_cast<__m128i*>(v + 4), last4);
                    pack24x8(d + 3 * x, v);
                }
            }
        }
        plain_screen16<Bits, Order>(d + bytes_of(Bits) * x, s + 2 * x, static_cast<int32_t>(w - x), table);
    }
};

// Four 0x00RRGGBB pixels to display values in dwords.
template <int Bits, ChannelOrder Order>
inline __m128i from_screen32(__m128i v) {
    auto field = [v](int right, int mask) { return _mm_and_si128(_mm_srli_epi32(v, right), _mm_set1_epi32(mask)); };
    auto low_byte_up = [v](int left) { return _mm_slli_epi32(_mm_and_si128(v, _mm_set1_epi32(0xF8)), left); };
    if constexpr (Bits == 15 && Order == B)
        return _mm_or_si128(_mm_or_si128(field(9, 0x7C00), field(6, 0x3E0)), field(3, 0x1F));
    if constexpr (Bits == 15) return _mm_or_si128(_mm_or_si128(low_byte_up(7), field(6, 0x3E0)), field(19, 0x1F));
    if constexpr (Bits == 16 && Order == B)
        return _mm_or_si128(_mm_or_si128(field(8, 0xF800), field(5, 0x7E0)), field(3, 0x1F));
    if constexpr (Bits == 16) return _mm_or_si128(_mm_or_si128(low_byte_up(8), field(5, 0x7E0)), field(19, 0x1F));
    if constexpr (Order == B) return _mm_and_si128(v, _mm_set1_epi32(0xFFFFFF));
    return _mm_or_si128(_mm_or_si128(field(16, 0xFF), _mm_and_si128(v, _mm_set1_epi32(0xFF00))),
                        _mm_slli_epi32(_mm_and_si128(v, _mm_set1_epi32(0xFF)), 16));
}

// Dwords holding 16-bit values to words, exactly: sign-extend first so the signed pack keeps them.
inline __m128i pack_words(__m128i a, __m128i b) {
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
}

template <int Bits, ChannelOrder Order>
struct Sse2Screen32 {
    void operator()(uint8_t* d, const uint8_t* s, int32_t w) const {
        ptrdiff_t x = 0;
        for (; x + 8 <= w; x += 8) {
            const __m128i a = from_screen32<Bits, Order>(load128(s + 4 * x));
            const __m128i b = from_screen32<Bits, Order>(load128(s + 4 * x + 16));
            if constexpr (Bits == 15 || Bits == 16) {
                store128(d + 2 * x, pack_words(a, b));
            } else if constexpr (Bits == 24) {
                alignas(16) uint32_t v[8];
                _mm_store_si128(reinterpret_cast<__m128i*>(v), a);
                _mm_store_si128(reinterpret_cast<__m128i*>(v + 4), b);
                pack24x8(d + 3 * x, v);
            } else {
                static_assert(Order == R, "32 to 32 bits blue_low is copy_lines");
                store128(d + 4 * x, a);
                store128(d + 4 * x + 16, b);
            }
        }
        plain_screen32<Bits, Order>(d + bytes_of(Bits) * x, s + 4 * x, static_cast<int32_t>(w - x));
    }
};

template <int Bits, ChannelOrder Order>
ENTRY_SSE2 void sse2_screen16(uint8_t* destination, int32_t destination_pitch) {
    const auto ctx = walkable_screen(destination, SCREEN16);
    if (!ctx) return;
    walk_lines(*ctx, first_marked_line(*ctx), destination, destination_pitch,
               Sse2Screen16<Bits, Order>{conversion_table});
}

template <int Bits, ChannelOrder Order>
ENTRY_SSE2 void sse2_screen32(uint8_t* destination, int32_t destination_pitch) {
    const auto ctx = walkable_screen(destination, SCREEN32);
    if (!ctx) return;
    walk_lines(*ctx, first_marked_line(*ctx), destination, destination_pitch, Sse2Screen32<Bits, Order>{});
}

// ---- the sets ------------------------------------------------------------------------------

#define PALETTED_ROW(F, O) F<15, O>, F<16, O>, F<24, O>, F<32, O>
// 16-bit and 32-bit screens are served by SSE2 at every level: this system never opens them.
#define SCREEN_ROWS_RED_LOW                                                                                       \
    sse2_screen16<15, R>, sse2_screen16<16, R>, sse2_screen16<24, R>, sse2_screen16<32, R>, sse2_screen32<15, R>, \
        sse2_screen32<16, R>, sse2_screen32<24, R>, sse2_screen32<32, R>
#define SCREEN_ROWS_BLUE_LOW                                                                            \
    sse2_screen16<15, B>, copy_lines, sse2_screen16<24, B>, sse2_screen16<32, B>, sse2_screen32<15, B>, \
        sse2_screen32<16, B>, sse2_screen32<24, B>, copy_lines
#define LEVEL_SET(F) \
    { PALETTED_ROW(F, R), SCREEN_ROWS_RED_LOW, PALETTED_ROW(F, B), SCREEN_ROWS_BLUE_LOW }

const Converter SSE2_SET[24] = LEVEL_SET(sse2_paletted);
const Converter AVX2_SET[24] = LEVEL_SET(avx2_paletted);
const Converter AVX512_SET[24] = LEVEL_SET(avx512_paletted);

bool processor_has(PackedLevel level) {
    __builtin_cpu_init();
    switch (level) {
        case PackedLevel::sse2: return true;  // part of x86-64
        case PackedLevel::avx2: return __builtin_cpu_supports("avx2");
        case PackedLevel::avx512_vbmi:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vbmi");
    }
    return false;
}

}  // namespace

const Converter* packed_converters_for(PackedLevel level) {
    static const bool available[PACKED_LEVEL_COUNT] = {
        processor_has(PackedLevel::sse2), processor_has(PackedLevel::avx2), processor_has(PackedLevel::avx512_vbmi)};
    static const Converter* const sets[PACKED_LEVEL_COUNT] = {SSE2_SET, AVX2_SET, AVX512_SET};
    const int i = static_cast<int>(level);
    if (i < 0 || i >= PACKED_LEVEL_COUNT || !available[i]) return nullptr;
    return sets[i];
}

}  // namespace pscreen

#else

namespace pscreen {

// Without x86 packed instructions the packed entries run the plain group.
const Converter* packed_converters_for(PackedLevel) { return nullptr; }

}  // namespace pscreen

#endif
