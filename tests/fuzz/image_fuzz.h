// Shared by the image reader targets: what a decoded picture must satisfy, and a small page to
// draw it on so that placement and conversion see every shape a reader can produce.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "image/page_image.h"
#include "image/raster_image.h"
#include "screen/screen.h"

using namespace pscreen;

using ImageReader = bool (*)(std::span<const uint8_t> file, RasterImage& image, std::string& fault);

inline int fuzz_image_reader(ImageReader read, const uint8_t* data, size_t size) {
    RasterImage image;
    std::string fault;
    if (!read(std::span<const uint8_t>(data, size), image, fault)) {
        if (fault.empty()) __builtin_trap();  // every refusal says why
        return 0;
    }
    const bool sane = image_size_allowed(image.width, image.height) && image.palette.size() <= 256 &&
                      image.pixels.size() == static_cast<size_t>(image_row_bytes(image) * image.height);
    if (!sane) __builtin_trap();
    // The depth and place follow from the input's size, so the corpus reaches each of them.
    static constexpr int32_t DEPTHS[] = {8, 16, 32};
    if (screen_open_size(24, 16, DEPTHS[size % 3], 1, SCREEN_NO_WINDOW, 0) != 0) __builtin_trap();
    put_image_on_page(image, static_cast<float>(size % 29) - 8.0f, static_cast<float>(size % 19) - 4.0f, size & 1);
    screen_close();
    return 0;
}
