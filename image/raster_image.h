// A picture held in memory between a file and a page: palette indices with their palette, or RGB.
#pragma once

#include <cstdint>
#include <vector>

namespace pscreen {

struct RasterImage {
    int32_t width = 0;
    int32_t height = 0;
    bool indexed = false;           // pixels are palette indices, one byte each; else R, G, B bytes
    std::vector<uint8_t> pixels;    // rows top to bottom, without padding
    std::vector<uint32_t> palette;  // indexed only: packed colours, red in bits 0-7, at most 256
};

// Files larger than this are refused before they are read: no picture this size fits a page.
inline constexpr int64_t IMAGE_MAX_FILE_BYTES = int64_t{256} << 20;
// Pictures are refused beyond 16384 pixels a side or 32 Mi pixels in all (96 MiB as RGB), so a
// header cannot make a reader allocate without bound.
inline constexpr int64_t IMAGE_MAX_SIDE = 16384;
inline constexpr int64_t IMAGE_MAX_PIXELS = int64_t{1} << 25;

// Whether a picture of width x height may be decoded: both at least 1 and within the caps.
inline bool image_size_allowed(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= IMAGE_MAX_SIDE && height <= IMAGE_MAX_SIDE &&
           width * height <= IMAGE_MAX_PIXELS;
}

// Bytes per row of an image's pixels.
inline int64_t image_row_bytes(const RasterImage& image) {
    return image.indexed ? image.width : int64_t{3} * image.width;
}

}  // namespace pscreen
