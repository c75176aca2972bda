// Pixel replication: a row is widened once per source row, and the rows that repeat it are copies.
#include "present/scale_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pscreen {

namespace {

// Four-byte pixels at factor N, columns [first, end) of the source row.
template <int N>
void widen_fixed(const uint8_t* source, uint8_t* destination, int32_t first, int32_t end) {
    const auto* s = reinterpret_cast<const uint8_t*>(source) + first * 4;
    uint8_t* d = destination + first * 4 * N;
    int32_t count = end - first;
#if defined(__SSE2__)
    // Four source pixels become N vectors of four.
    for (; count >= 4; count -= 4, s += 16, d += 16 * N) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        if constexpr (N == 2) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi32(v, v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_unpackhi_epi32(v, v));
        } else if constexpr (N == 3) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 0, 0)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 1, 1)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 2)));
        } else if constexpr (N == 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi32(v, 0x00));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_shuffle_epi32(v, 0x55));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), _mm_shuffle_epi32(v, 0xAA));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 48), _mm_shuffle_epi32(v, 0xFF));
        }
    }
#endif
    for (; count > 0; --count, s += 4)
        for (int k = 0; k < N; ++k, d += 4) std::memcpy(d, s, 4);
}

// Any pixel size at any integer factor.
void widen_any(const uint8_t* source, uint8_t* destination, int32_t first, int32_t end, int32_t factor, int32_t bytes) {
#if defined(__SSE2__)
    // Factors above four: each pixel fills whole vectors of itself.
    if (bytes == 4 && factor > 4) {
        for (int32_t x = first; x < end; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, source + x * 4, 4);
            const __m128i v = _mm_set1_epi32(static_cast<int>(pixel));
            uint8_t* d = destination + x * 4 * factor;
            int32_t k = 0;
            for (; k + 4 <= factor; k += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k * 4), v);
            for (; k < factor; ++k) std::memcpy(d + k * 4, &pixel, 4);
        }
        return;
    }
#endif
    for (int32_t x = first; x < end; ++x) {
        uint8_t* d = destination + x * bytes * factor;
        for (int32_t k = 0; k < factor; ++k) std::memcpy(d + k * bytes, source + x * bytes, static_cast<size_t>(bytes));
    }
}

// One destination row, columns [first, end), from its source row.
void widen_row(const PictureScaler& sc, const uint8_t* source, uint8_t* destination, int32_t first, int32_t end) {
    const int32_t bytes = sc.bytes_per_pixel;
    if (sc.factor > 0) {
        const int32_t from = first / sc.factor, to = (end + sc.factor - 1) / sc.factor;
        if (bytes == 4 && sc.factor == 1)
            std::memcpy(destination + from * 4, source + from * 4, static_cast<size_t>(to - from) * 4);
        else if (bytes == 4 && sc.factor == 2) widen_fixed<2>(source, destination, from, to);
        else if (bytes == 4 && sc.factor == 3) widen_fixed<3>(source, destination, from, to);
        else if (bytes == 4 && sc.factor == 4) widen_fixed<4>(source, destination, from, to);
        else widen_any(source, destination, from, to, sc.factor, bytes);
        return;
    }
    const int32_t* columns = sc.columns.data();
    if (bytes == 4) {
        // Fixed-size copies compile to single loads and stores.
        for (int32_t x = first; x < end; ++x) std::memcpy(destination + x * 4, source + columns[x] * 4, 4);
        return;
    }
    for (int32_t x = first; x < end; ++x)
        std::memcpy(destination + x * bytes, source + columns[x] * bytes, static_cast<size_t>(bytes));
}

}  // namespace

bool scaler_setup(PictureScaler& sc, int32_t source_width, int32_t source_height, int32_t width, int32_t height,
                  int32_t bytes_per_pixel) {
    sc = PictureScaler{};
    constexpr int32_t LIMIT = 1 << 15;  // the largest window any desktop makes
    if (source_width < 1 || source_height < 1 || width < 1 || height < 1 || source_width > LIMIT ||
        source_height > LIMIT || width > LIMIT || height > LIMIT || bytes_per_pixel < 1 || bytes_per_pixel > 4)
        return false;
    sc.source_width = source_width;
    sc.source_height = source_height;
    sc.width = width;
    sc.height = height;
    sc.bytes_per_pixel = bytes_per_pixel;
    if (width % source_width == 0) {
        sc.factor = width / source_width;
    } else {
        sc.columns.resize(static_cast<size_t>(width));
        for (int32_t x = 0; x < width; ++x)
            sc.columns[static_cast<size_t>(x)] = scaled_source_index(x, source_width, width);
    }
    return true;
}

PixelRect scaler_run(const PictureScaler& sc, const uint8_t* source, int32_t source_pitch, uint8_t* destination,
                     int32_t destination_pitch, PixelRect changed) {
    if (sc.width < 1 || !source || !destination) return {0, 0, 0, 0};
    // Clamped in 64 bits, so any rectangle a caller passes stays inside the source.
    const auto clamp_to = [](int64_t v, int32_t size) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, size)); };
    const int32_t x0 = clamp_to(changed.x, sc.source_width);
    const int32_t y0 = clamp_to(changed.y, sc.source_height);
    const int32_t x1 = std::max(x0, clamp_to(int64_t{changed.x} + std::max(0, changed.width), sc.source_width));
    const int32_t y1 = std::max(y0, clamp_to(int64_t{changed.y} + std::max(0, changed.height), sc.source_height));
    const int32_t c0 = scaled_first_destination(x0, sc.source_width, sc.width);
    const int32_t c1 = scaled_first_destination(x1, sc.source_width, sc.width);
    const int32_t r0 = scaled_first_destination(y0, sc.source_height, sc.height);
    const int32_t r1 = scaled_first_destination(y1, sc.source_height, sc.height);
    if (c0 >= c1 || r0 >= r1) return {0, 0, 0, 0};
    const size_t span = static_cast<size_t>(c1 - c0) * static_cast<size_t>(sc.bytes_per_pixel);
    int32_t previous = -1;
    for (int32_t r = r0; r < r1; ++r) {
        const int32_t s = scaled_source_index(r, sc.source_height, sc.height);
        uint8_t* row = destination + static_cast<ptrdiff_t>(r) * destination_pitch;
        if (s == previous) {
            // Rows that repeat a source row are copies of the one just widened.
            std::memcpy(row + c0 * sc.bytes_per_pixel, row - destination_pitch + c0 * sc.bytes_per_pixel, span);
        } else {
            widen_row(sc, source + static_cast<ptrdiff_t>(s) * source_pitch, row, c0, c1);
            previous = s;
        }
    }
    return {c0, r0, c1 - c0, r1 - r0};
}

}  // namespace pscreen
