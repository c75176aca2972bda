// The packed row writers on x86-64: AVX2 byte shuffles within 16-byte lanes and AVX-512 byte
// permutes across whole vectors, where the processor has them. Each destination vector is built
// once from the source row and stored into every row that repeats it, so the repeated rows are
// never read back.
#include "present/scale_rows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// GCC 12 warns about the deliberately undefined start values inside its AVX-512 intrinsics.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include <cstring>

namespace pscreen {

namespace {

// The most source bytes a group spans: the largest group, 4096 destination bytes, at factor 2.
constexpr ptrdiff_t MAX_SOURCE_STEP = 2048;

#define SCALE_AVX2 __attribute__((target("avx2")))
#define SCALE_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi")))

// A row job with its pattern's fields in locals: the stores are through byte pointers, which
// would otherwise make the compiler read them again after every store.
struct RowWalk {
    const uint8_t* group;  // the current group's first source pixel
    const uint8_t* end;    // one past the row's last source pixel
    uint8_t* out;          // the current group's first destination byte in the first row
    ptrdiff_t left;        // destination bytes still to write in each row
    ptrdiff_t step;        // source bytes of a group
    ptrdiff_t pitch;
    int32_t rows;
    int32_t vectors;
    const int32_t* offsets;
    const uint8_t* indices;
};

RowWalk start_walk(const RowPattern& p, const RowJob& job) {
    const int32_t block = p.bytes * p.factor;
    return {job.source + static_cast<ptrdiff_t>(job.from) * p.bytes,
            job.source + static_cast<ptrdiff_t>(job.to) * p.bytes,
            job.destination + static_cast<ptrdiff_t>(job.from) * block,
            static_cast<ptrdiff_t>(job.to - job.from) * block,
            static_cast<ptrdiff_t>(p.group_pixels) * p.bytes,
            job.pitch,
            job.rows,
            p.group_vectors,
            p.offsets.data(),
            p.indices.data()};
}

// The destination is mostly read next by another process (the display server), so its lines
// sit in another core's cache: ordinary stores fetch each line back first, streaming stores do
// not (five times cheaper here). They need whole aligned vectors, so the first pixels up to the
// first column whose destination starts a vector in every row go through the portable writer.
// Returns that column, or -1 when none within a group does (the rows then use ordinary stores).
int32_t streaming_start(const RowPattern& p, const RowJob& job, int32_t vector_bytes) {
    if (job.pitch % vector_bytes != 0) return -1;
    const int32_t block = p.bytes * p.factor;
    const auto at = reinterpret_cast<uintptr_t>(job.destination) + static_cast<uintptr_t>(job.from) * block;
    for (int32_t k = 0; k < p.group_pixels && job.from + k < job.to; ++k)
        if ((at + static_cast<uintptr_t>(k) * block) % vector_bytes == 0) return job.from + k;
    return -1;
}

// Runs write_from(job starting at a column, streaming) with the columns before it written portably.
template <class Writer>
void write_aligned(const RowPattern& p, const RowJob& job, int32_t vector_bytes, Writer write_from) {
    if (job.rows < 1 || job.from >= job.to) return;
    const int32_t start = streaming_start(p, job, vector_bytes);
    if (start < 0) {
        write_from(job, false);
        return;
    }
    RowJob head = job, rest = job;
    head.to = rest.from = start;
    scale_detail::write_rows_portable(p, head);
    write_from(rest, true);
    _mm_sfence();  // the streamed bytes reach memory before the display server is told to read
}

SCALE_AVX2 inline __m256i two_lanes(const uint8_t* low, const uint8_t* high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// A whole 64-byte line into every row before the next: streamed halves of a line kept apart by
// stores to other rows would leave the processor's write-combining buffers half full.
template <bool Stream>
SCALE_AVX2 inline void store_rows(uint8_t* d, ptrdiff_t pitch, int32_t rows, __m256i a, __m256i b) {
    for (int32_t r = 0; r < rows; ++r, d += pitch) {
        if constexpr (Stream) {
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d), a);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + 32), b);
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), a);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32), b);
        }
    }
}

// The units of whole groups from w.group on while the source has more than min_source bytes
// left after the group's start, each unit a 64-byte line into every row.
template <bool Stream>
SCALE_AVX2 void units_avx2(RowWalk& w, ptrdiff_t min_source) {
    const ptrdiff_t group_bytes = ptrdiff_t{64} * w.vectors;
    for (; w.end - w.group >= min_source && w.left >= group_bytes;
         w.group += w.step, w.out += group_bytes, w.left -= group_bytes) {
        for (int32_t v = 0; v < w.vectors; ++v) {
            const int32_t* lane = w.offsets + 4 * v;
            const uint8_t* picks = w.indices + 64 * v;
            const __m256i a = _mm256_shuffle_epi8(two_lanes(w.group + lane[0], w.group + lane[1]),
                                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picks)));
            const __m256i b = _mm256_shuffle_epi8(two_lanes(w.group + lane[2], w.group + lane[3]),
                                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picks + 32)));
            store_rows<Stream>(w.out + 64 * v, w.pitch, w.rows, a, b);
        }
    }
}

// Whole groups whose every lane load lies inside the row; then, streaming, the last whole groups
// from a copy of the row's end (a store that fetched its line would cost more than the copy);
// the rest of the row goes through the portable writer.
template <bool Stream>
SCALE_AVX2 void walk_avx2(const RowPattern& p, const RowJob& job) {
    RowWalk w = start_walk(p, job);
    units_avx2<Stream>(w, w.step + 16);
    ptrdiff_t done_source = w.group - job.source;
    if constexpr (Stream) {
        // Less than a group and a lane of source is left: its copy has room for the lane loads.
        alignas(64) uint8_t tail[MAX_SOURCE_STEP + 64];
        const ptrdiff_t left = w.end - w.group;
        if (left > 0 && w.step <= MAX_SOURCE_STEP && left <= MAX_SOURCE_STEP + 16) {
            std::memcpy(tail, w.group, static_cast<size_t>(left));
            std::memset(tail + left, 0, 32);  // read by the last lanes, never shown
            w.group = tail;
            w.end = tail + left;
            units_avx2<Stream>(w, w.step);
            done_source += w.group - tail;
        }
    }
    RowJob rest = job;
    rest.from = static_cast<int32_t>(done_source / p.bytes);
    scale_detail::write_rows_portable(p, rest);
}

SCALE_AVX2 void write_rows_avx2(const RowPattern& p, const RowJob& job) {
    write_aligned(p, job, 64, [&p](const RowJob& j, bool stream) {
        if (stream) walk_avx2<true>(p, j);
        else walk_avx2<false>(p, j);
    });
}

SCALE_AVX512 inline __mmask64 first_bytes(ptrdiff_t n) { return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1; }

// The last vectors of a row through masks: a masked load reads nothing past the row's end and a
// masked store writes nothing past the destination's; whole vectors are still streamed.
template <bool Stream>
SCALE_AVX512 void finish_avx512(RowWalk& w) {
    for (int32_t v = 0; w.left > 0; w.out += 64, w.left -= 64) {
        const uint8_t* s = w.group + w.offsets[v];
        const __m512i lane = _mm512_maskz_loadu_epi8(first_bytes(w.end - s), s);
        const __m512i pixels = _mm512_permutexvar_epi8(_mm512_loadu_si512(w.indices + 64 * v), lane);
        uint8_t* d = w.out;
        if (Stream && w.left >= 64) {
            for (int32_t r = 0; r < w.rows; ++r, d += w.pitch)
                _mm512_stream_si512(reinterpret_cast<__m512i*>(d), pixels);
        } else {
            const __mmask64 keep = first_bytes(w.left);
            for (int32_t r = 0; r < w.rows; ++r, d += w.pitch) _mm512_mask_storeu_epi8(d, keep, pixels);
        }
        if (++v == w.vectors) {
            v = 0;
            w.group += w.step;
        }
    }
}

// Whole groups whose every load lies inside the row, then the rest through masks.
template <bool Stream>
SCALE_AVX512 void walk_avx512(const RowPattern& p, const RowJob& job) {
    RowWalk w = start_walk(p, job);
    const ptrdiff_t group_bytes = ptrdiff_t{64} * w.vectors;
    for (; w.end - w.group >= w.step + 64; w.group += w.step, w.out += group_bytes, w.left -= group_bytes) {
        for (int32_t v = 0; v < w.vectors; ++v) {
            const __m512i pixels = _mm512_permutexvar_epi8(_mm512_loadu_si512(w.indices + 64 * v),
                                                           _mm512_loadu_si512(w.group + w.offsets[v]));
            uint8_t* d = w.out + 64 * v;
            for (int32_t r = 0; r < w.rows; ++r, d += w.pitch) {
                if constexpr (Stream) _mm512_stream_si512(reinterpret_cast<__m512i*>(d), pixels);
                else _mm512_storeu_si512(d, pixels);
            }
        }
    }
    finish_avx512<Stream>(w);
}

SCALE_AVX512 void write_rows_avx512(const RowPattern& p, const RowJob& job) {
    write_aligned(p, job, 64, [&p](const RowJob& j, bool stream) {
        if (stream) walk_avx512<true>(p, j);
        else walk_avx512<false>(p, j);
    });
}

bool processor_has(ScaleLevel level) {
    __builtin_cpu_init();
    switch (level) {
        case ScaleLevel::portable: return true;
        case ScaleLevel::avx2: return __builtin_cpu_supports("avx2");
        case ScaleLevel::avx512_vbmi:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vbmi");
    }
    return false;
}

}  // namespace

namespace scale_detail {

RowWriter packed_row_writer(ScaleLevel level) {
    static const bool available[SCALE_LEVEL_COUNT] = {true, processor_has(ScaleLevel::avx2),
                                                      processor_has(ScaleLevel::avx512_vbmi)};
    const int i = static_cast<int>(level);
    if (i <= 0 || i >= SCALE_LEVEL_COUNT || !available[i]) return nullptr;
    return level == ScaleLevel::avx2 ? write_rows_avx2 : write_rows_avx512;
}

}  // namespace scale_detail

}  // namespace pscreen

#else

namespace pscreen::scale_detail {

// Without x86 packed instructions every scale runs the portable writer.
RowWriter packed_row_writer(ScaleLevel) { return nullptr; }

}  // namespace pscreen::scale_detail

#endif
