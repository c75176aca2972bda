// The BMP reader: 1, 4 and 8 bits with a palette (uncompressed, or RLE8 at 8 bits), 24 bits, and 32
// bits plain or with bit-field masks; bottom-up and top-down rows.
#pragma once

#include <span>
#include <string>

#include "image/raster_image.h"

namespace pscreen {

// Decodes a whole BMP file into image (indices and palette, or RGB); false with fault saying why,
// image then unspecified. Never reads outside file.
bool read_bmp(std::span<const uint8_t> file, RasterImage& image, std::string& fault);

}  // namespace pscreen
