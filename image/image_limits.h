// What the readers say of a picture's size, and the one rule for pixel indices beyond a palette.
#pragma once

#include <cstdint>
#include <string>

#include "image/raster_image.h"

namespace pscreen {

// Why a picture of width x height is not decoded, or "" when it may be: "too large: the picture
// is 16,385 pixels wide; at most 16,384 are loaded" for a cap, "the file gives the picture a size
// of 0 x 5 pixels" for no picture at all.
std::string image_size_fault(int64_t width, int64_t height);
// The rule for indices beyond the file's palette: the palette is filled up with black to the
// highest index the pixels use, so such a pixel is black wherever its colour is asked for.
void pad_palette_to_indices(RasterImage& image);

}  // namespace pscreen
