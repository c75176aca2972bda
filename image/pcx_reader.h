// The PCX reader: 8 bits per pixel in one plane, run-length encoded, with the 256-colour palette
// that follows the pixels at the end of the file.
#pragma once

#include <span>
#include <string>

#include "image/raster_image.h"

namespace pscreen {

// Decodes a whole PCX file into image (indices and palette); false with fault saying why, image
// then unspecified. Never reads outside file.
bool read_pcx(std::span<const uint8_t> file, RasterImage& image, std::string& fault);

}  // namespace pscreen
