// Nearest-neighbour scaling of converted display pixels, for back ends whose window system does
// not stretch for them. At an integer factor every source pixel becomes an exact N x N block.
#pragma once

#include <cstdint>
#include <vector>

#include "present/scale.h"
#include "present/scale_rows.h"

namespace pscreen {

struct PictureScaler {
    int32_t source_width;
    int32_t source_height;
    int32_t width;  // destination size
    int32_t height;
    int32_t bytes_per_pixel;       // 1 to 4
    int32_t factor;                // the horizontal factor when it is an integer, else 0
    std::vector<int32_t> columns;  // source column of every destination column
    ChosenWriter rows;             // at an integer factor, what writes a source row's destination rows
};

// Prepares scaler for source_width x source_height pixels shown at width x height; false (and an
// empty scaler that draws nothing) for sizes below 1 or an unsupported pixel size.
bool scaler_setup(PictureScaler& scaler, int32_t source_width, int32_t source_height, int32_t width, int32_t height,
                  int32_t bytes_per_pixel);

// Makes scaler's integer factor use the row writer of level; false (nothing changes) when that
// level is unavailable here or scaler has no integer factor. For tests and benchmarks; setup
// chooses the fastest.
bool scaler_use_level(PictureScaler& scaler, ScaleLevel level);

// Redraws the destination pixels that show the source rectangle `changed` (clamped to the
// source), reading the source rows whole; returns the destination rectangle written (empty when
// nothing). destination is the picture's top-left pixel.
PixelRect scaler_run(const PictureScaler& scaler, const uint8_t* source, int32_t source_pitch, uint8_t* destination,
                     int32_t destination_pitch, PixelRect changed);

}  // namespace pscreen
