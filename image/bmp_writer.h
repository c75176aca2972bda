// The BMP writer: indexed images as 8-bit BMP with their palette, others as 24-bit BMP.
#pragma once

#include <cstdint>
#include <vector>

#include "image/raster_image.h"

namespace pscreen {

// The whole BMP file of image (bottom-up rows, a 40-byte header, no compression).
std::vector<uint8_t> encode_bmp(const RasterImage& image);

}  // namespace pscreen
