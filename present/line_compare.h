// Where two lines of bytes differ: the comparison of a page line with the kept copy of what the
// window shows, at the widest vector width this processor has.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pscreen {

// The bytes [first, end) of a line where two lines differ, from the first differing byte to one
// past the last; first == end == n when they are equal.
struct ByteSpan {
    size_t first;
    size_t end;
};

// Comparison levels, slowest first; only the first is on every processor.
enum class CompareLevel { bytes, sse2, avx2, avx512 };
inline constexpr int COMPARE_LEVEL_COUNT = 4;

// The differing part of a and b (n bytes each). Each byte outside it is read once, the bytes
// between its first and last difference not at all. Any thread.
ByteSpan differing_span(const uint8_t* a, const uint8_t* b, size_t n);

// The same at one level; {n, n} when this build or processor lacks it (see compare_level_available).
ByteSpan differing_span_at(CompareLevel level, const uint8_t* a, const uint8_t* b, size_t n);
bool compare_level_available(CompareLevel level);

}  // namespace pscreen
