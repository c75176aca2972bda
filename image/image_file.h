// Image files by name: loading recognises the format by its content, saving by the extension.
#pragma once

#include <string>

#include "image/raster_image.h"

namespace pscreen {

// Reads the whole file at path and decodes it as PNG, BMP or PCX, whichever its first bytes are;
// false with fault saying why (the file unreadable, too large, of another kind, damaged).
bool load_image_file(const char* path, RasterImage& image, std::string& fault);
// Writes image to path as .png or .bmp by its extension (any case); false with fault saying why,
// and then no file is left at path.
bool save_image_file(const char* path, const RasterImage& image, std::string& fault);

}  // namespace pscreen
