// The portable row writer, the patterns of the packed ones and the choice between them.
#include "present/scale_rows.h"

#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pscreen {

namespace {

// Four-byte pixels at factor N, columns [first, end) of the source row.
template <int N>
void widen_fixed(const uint8_t* source, uint8_t* destination, int32_t first, int32_t end) {
    // Both pointers belong to the start of their rows, so column first lies first * N pixels into
    // the destination.
    const uint8_t* s = source + first * 4;
    uint8_t* d = destination + first * 4 * N;
    int32_t count = end - first;
#if defined(__SSE2__)
    // Four source pixels become N vectors of four.
    for (; count >= 4; count -= 4, s += 16, d += 16 * N) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        if constexpr (N == 2) {
            // The low half gives pixels 0 0 1 1 and the high half 2 2 3 3.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi32(v, v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_unpackhi_epi32(v, v));
        } else if constexpr (N == 3) {
            // _MM_SHUFFLE names the highest position first, so (1, 0, 0, 0) stores pixels 0 0 0 1.
            // The three vectors together read 0 0 0 1, 1 1 2 2, 2 3 3 3.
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
    // With SSE2 this takes the last zero to three pixels; without it, the whole range.
    for (; count > 0; --count, s += 4)
        for (int k = 0; k < N; ++k, d += 4) std::memcpy(d, s, 4);
}

// Any pixel size at any factor.
void widen_any(const uint8_t* source, uint8_t* destination, int32_t first, int32_t end, int32_t factor, int32_t bytes) {
#if defined(__SSE2__)
    // Factors above four: each pixel fills whole vectors of itself.
    if (bytes == 4 && factor > 4) {
        for (int32_t x = first; x < end; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, source + x * 4, 4);
            const __m128i v = _mm_set1_epi32(static_cast<int>(pixel));
            uint8_t* d = destination + static_cast<ptrdiff_t>(x) * 4 * factor;
            int32_t k = 0;
            // A vector is stored only while four copies still fit, so nothing lands past this
            // pixel's block: at factor 7 one vector writes copies 0 to 3 and the loop below copies
            // 4 to 6.
            for (; k + 4 <= factor; k += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k * 4), v);
            for (; k < factor; ++k) std::memcpy(d + k * 4, &pixel, 4);
        }
        return;
    }
#endif
    for (int32_t x = first; x < end; ++x) {
        uint8_t* d = destination + static_cast<ptrdiff_t>(x) * bytes * factor;
        for (int32_t k = 0; k < factor; ++k) std::memcpy(d + k * bytes, source + x * bytes, static_cast<size_t>(bytes));
    }
}

void widen(const uint8_t* source, uint8_t* destination, int32_t from, int32_t to, int32_t factor, int32_t bytes) {
    if (bytes == 4 && factor == 1)
        std::memcpy(destination + from * 4, source + from * 4, static_cast<size_t>(to - from) * 4);
    else if (bytes == 4 && factor == 2) widen_fixed<2>(source, destination, from, to);
    else if (bytes == 4 && factor == 3) widen_fixed<3>(source, destination, from, to);
    else if (bytes == 4 && factor == 4) widen_fixed<4>(source, destination, from, to);
    else widen_any(source, destination, from, to, factor, bytes);
}

// The longest group a packed writer takes: three-byte pixels at 15 need 45 vectors of 64 bytes.
constexpr int32_t MAX_GROUP_BYTES = 64 * 64;

// The group length must be a multiple of vector_bytes; each lane of lane_bytes gets its own source
// offset. The portable entry is zero because that level builds no pattern.
struct LevelShape {
    int32_t vector_bytes;
    int32_t lane_bytes;
};
// Both packed levels work in 64-byte units (a cache line): AVX2 as four 16-byte lanes.
constexpr LevelShape SHAPES[SCALE_LEVEL_COUNT] = {{0, 0}, {64, 16}, {64, 64}};

}  // namespace

namespace scale_detail {

// Widens the source row into the first destination row, then copies that result into the others.
// The job's from and to are source columns, hence the scaling by factor and bytes.
void write_rows_portable(const RowPattern& p, const RowJob& job) {
    // The early return also keeps a reversed range from turning into a huge size_t span below.
    if (job.rows < 1 || job.from >= job.to) return;
    widen(job.source, job.destination, job.from, job.to, p.factor, p.bytes);
    const ptrdiff_t start = static_cast<ptrdiff_t>(job.from) * p.factor * p.bytes;
    const size_t span = static_cast<size_t>(job.to - job.from) * static_cast<size_t>(p.factor * p.bytes);
    for (int32_t r = 1; r < job.rows; ++r)
        std::memcpy(job.destination + r * job.pitch + start, job.destination + start, span);
}

// A group is the shortest run that is both whole vectors and whole pixel blocks, so one index
// table can repeat along the row. Three bytes at factor 2 make blocks of 6; with 64-byte vectors
// the group is 192 bytes, which is 32 source pixels and 3 vectors.
bool build_row_pattern(RowPattern& p, int32_t bytes, int32_t factor, int32_t vector_bytes, int32_t lane_bytes) {
    const int64_t block = int64_t{bytes} * factor;  // destination bytes of one source pixel
    const int64_t group = std::lcm<int64_t>(vector_bytes, block);
    if (factor < 2 || group > MAX_GROUP_BYTES) return false;
    RowPattern built;
    built.bytes = bytes;
    built.factor = factor;
    built.group_pixels = static_cast<int32_t>(group / block);
    built.group_vectors = static_cast<int32_t>(group / vector_bytes);
    built.indices.resize(static_cast<size_t>(group));
    for (int64_t lane = 0; lane < group; lane += lane_bytes) {
        // With blocks of 6 and lanes of 16, the lane at byte 16 begins inside block 2, so its
        // offset is source byte 6.
        const int64_t offset = lane / block * bytes;  // the lane's first source pixel
        built.offsets.push_back(static_cast<int32_t>(offset));
        for (int64_t j = lane; j < lane + lane_bytes; ++j) {
            // A block is a multiple of the pixel size, so j % bytes is the byte within the pixel.
            // In that example j = 19 gives 3 * 3 + 1 - 6 = 4.
            const int64_t index = j / block * bytes + j % bytes - offset;
            // Indices count from the lane's offset and must stay below lane_bytes, at most 64
            // here, so they also fit in a byte. Returning here leaves p as it was, since only
            // built has been filled.
            if (index >= lane_bytes) return false;
            built.indices[static_cast<size_t>(j)] = static_cast<uint8_t>(index);
        }
    }
    p = std::move(built);
    return true;
}

}  // namespace scale_detail

bool choose_row_writer(ScaleLevel level, int32_t bytes, int32_t factor, ChosenWriter& chosen) {
    if (bytes < 1 || bytes > 4 || factor < 1) return false;
    if (level == ScaleLevel::portable) {
        chosen = {scale_detail::write_rows_portable, {}};
        chosen.pattern.bytes = bytes;
        chosen.pattern.factor = factor;
        return true;
    }
    // The range test must come before SHAPES is indexed, as an enum value can be cast from any
    // int.
    const int i = static_cast<int>(level);
    if (i < 0 || i >= SCALE_LEVEL_COUNT) return false;
    const RowWriter writer = scale_detail::packed_row_writer(level);
    RowPattern pattern;
    // A null writer is tested first, so no pattern is built for it. On failure chosen keeps its
    // former contents, which best_row_writer relies on.
    if (!writer ||
        !scale_detail::build_row_pattern(pattern, bytes, factor, SHAPES[i].vector_bytes, SHAPES[i].lane_bytes))
        return false;
    chosen = {writer, std::move(pattern)};
    return true;
}

ChosenWriter best_row_writer(int32_t bytes, int32_t factor) {
    // The portable writer is set first as the fallback. Packed levels are then tried from the
    // highest down, and a failed try changes nothing. Factor 1, for instance, is refused by
    // build_row_pattern at each packed level and stays portable.
    ChosenWriter chosen{scale_detail::write_rows_portable, {}};
    chosen.pattern.bytes = bytes;
    chosen.pattern.factor = factor;
    for (int level = SCALE_LEVEL_COUNT - 1; level > 0; --level)
        if (choose_row_writer(static_cast<ScaleLevel>(level), bytes, factor, chosen)) break;
    return chosen;
}

const char* scale_level_name(ScaleLevel level) {
    switch (level) {
        case ScaleLevel::portable: return "portable";
        case ScaleLevel::avx2: return "avx2";
        case ScaleLevel::avx512_vbmi: return "avx512vbmi";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown";
}

}  // namespace pscreen
