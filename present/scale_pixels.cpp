// Pixel replication: each source row is written once into every destination row that shows it; at
// an integer factor by the row writer the processor runs best.
#include "present/scale_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pscreen {

namespace {

// One destination row, columns [first, end), from its source row through the column table.
void widen_by_columns(const PictureScaler& sc, const uint8_t* source, uint8_t* destination, int32_t first,
                      int32_t end) {
    const int32_t bytes = sc.bytes_per_pixel;
    const int32_t* columns = sc.columns.data();
    if (bytes == 4) {
        // Fixed-size copies compile to single loads and stores.
        for (int32_t x = first; x < end; ++x) std::memcpy(destination + x * 4, source + columns[x] * 4, 4);
        return;
    }
    for (int32_t x = first; x < end; ++x)
        std::memcpy(destination + x * bytes, source + columns[x] * bytes, static_cast<size_t>(bytes));
}

// Destination rows first..end - 1 of one source row, columns c0..c1 - 1.
void write_source_row(const PictureScaler& sc, const uint8_t* source, uint8_t* row, int32_t pitch, int32_t rows,
                      int32_t c0, int32_t c1) {
    if (sc.factor > 0) {
        sc.rows.writer(sc.rows.pattern, {source, row, pitch, rows, c0 / sc.factor, c1 / sc.factor});
        return;
    }
    widen_by_columns(sc, source, row, c0, c1);
    // Rows that repeat a source row are copies of the one just widened.
    const size_t span = static_cast<size_t>(c1 - c0) * static_cast<size_t>(sc.bytes_per_pixel);
    for (int32_t r = 1; r < rows; ++r)
        std::memcpy(row + static_cast<ptrdiff_t>(r) * pitch + c0 * sc.bytes_per_pixel, row + c0 * sc.bytes_per_pixel,
                    span);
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
        sc.rows = best_row_writer(bytes_per_pixel, sc.factor);
    } else {
        sc.columns.resize(static_cast<size_t>(width));
        for (int32_t x = 0; x < width; ++x)
            sc.columns[static_cast<size_t>(x)] = scaled_source_index(x, source_width, width);
    }
    return true;
}

bool scaler_use_level(PictureScaler& sc, ScaleLevel level) {
    return sc.factor > 0 && choose_row_writer(level, sc.bytes_per_pixel, sc.factor, sc.rows);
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
    // Each source row once, into every destination row that shows it (none when shrinking).
    for (int32_t s = y0; s < y1; ++s) {
        const int32_t first = std::max(r0, scaled_first_destination(s, sc.source_height, sc.height));
        const int32_t end = std::min(r1, scaled_first_destination(s + 1, sc.source_height, sc.height));
        if (first >= end) continue;
        write_source_row(sc, source + static_cast<ptrdiff_t>(s) * source_pitch,
                         destination + static_cast<ptrdiff_t>(first) * destination_pitch, destination_pitch,
                         end - first, c0, c1);
    }
    return {c0, r0, c1 - c0, r1 - r0};
}

}  // namespace pscreen
