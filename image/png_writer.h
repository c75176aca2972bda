// The PNG writer, through libpng: indexed images as 8-bit palette images, others as 8-bit RGB.
#pragma once

#include <cstdio>
#include <string>

#include "image/raster_image.h"

namespace pscreen {

// Writes image as a whole PNG stream to file (open for binary writing); false with fault saying
// why. Builds without libpng always fail, saying so.
bool write_png(const RasterImage& image, std::FILE* file, std::string& fault);

}  // namespace pscreen
