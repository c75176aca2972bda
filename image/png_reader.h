// The PNG reader, through libpng: palette images keep their indices and palette; every other kind
// (grey, RGB, with alpha, 16 bits, interlaced) becomes 8-bit RGB, alpha dropped.
#pragma once

#include <span>
#include <string>

#include "image/raster_image.h"

namespace pscreen {

// Decodes a whole PNG file into image; false with fault saying why (libpng's own words for a
// damaged stream), image then unspecified. Builds without libpng always fail, saying so.
bool read_png(std::span<const uint8_t> file, RasterImage& image, std::string& fault);

}  // namespace pscreen
