// Writing one source row, each pixel repeated a whole number of times, straight into every
// destination row that shows it: a portable writer, and on x86-64 packed ones chosen by what the
// processor has. Every writer writes exactly the portable writer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pscreen {

// Instruction-set levels of the row writers, slowest first.
enum class ScaleLevel { portable, avx2, avx512_vbmi };
inline constexpr int SCALE_LEVEL_COUNT = 3;

// How a packed writer builds the destination bytes of one pixel size and factor. The destination
// repeats in groups of group_vectors vectors showing group_pixels source pixels; each lane of a
// vector loads lane_bytes source bytes from its offset in the group and picks its bytes by indices.
struct RowPattern {
    int32_t bytes = 0;   // per pixel, 1 to 4
    int32_t factor = 0;  // each source pixel shows as this many destination pixels
    int32_t group_pixels = 0;
    int32_t group_vectors = 0;
    std::vector<int32_t> offsets;  // source byte of each lane, from the group's first pixel
    std::vector<uint8_t> indices;  // the lane byte each destination byte shows
};

// One source row's part to write: source columns from..to - 1 into rows destination rows of
// pitch bytes, the first at destination; each row's bytes go to the same columns (from * factor on).
struct RowJob {
    const uint8_t* source;  // the source row
    uint8_t* destination;   // the first destination row
    ptrdiff_t pitch;
    int32_t rows;
    int32_t from;
    int32_t to;
};

using RowWriter = void (*)(const RowPattern& pattern, const RowJob& job);

struct ChosenWriter {
    RowWriter writer;
    RowPattern pattern;
};

// The writer of level for bytes (1..4) per pixel at factor (>= 1); false (chosen unchanged) when
// this build or processor lacks the level or the level has no writer for this size and factor.
// Only the portable level serves every size and factor.
bool choose_row_writer(ScaleLevel level, int32_t bytes, int32_t factor, ChosenWriter& chosen);
// The fastest writer for bytes per pixel at factor; the portable one for sizes out of range.
ChosenWriter best_row_writer(int32_t bytes, int32_t factor);

// Short name of a level ("portable", "avx2", "avx512vbmi").
const char* scale_level_name(ScaleLevel level);

namespace scale_detail {

// Builds pattern for bytes at factor with vectors of vector_bytes in lanes of lane_bytes; false
// when a lane's bytes cannot come from one load or the group is longer than the writers take.
bool build_row_pattern(RowPattern& pattern, int32_t bytes, int32_t factor, int32_t vector_bytes, int32_t lane_bytes);
// The portable writer: the first row widened pixel by pixel, the others copies of it.
void write_rows_portable(const RowPattern& pattern, const RowJob& job);
// The packed writer of level (avx2 or avx512_vbmi) when this build and processor have it.
RowWriter packed_row_writer(ScaleLevel level);

}  // namespace scale_detail

}  // namespace pscreen
