// The size caps' texts and the palette padding, shared by every reader.
#include "image/image_limits.h"

#include <algorithm>

namespace pscreen {

namespace {

// 16384 as "16,384": the sizes a user compares are easier read in groups.
std::string grouped(int64_t n) {
    // The sign is taken off first so that only digits are grouped: -1234 becomes "-1,234".
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits remains: in 16384 that is at i = 2, and
        // i > 0 keeps "123" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

}  // namespace

// The sides are checked before the area, so the product is formed only from two capped, positive
// numbers and cannot overflow.
std::string image_size_fault(int64_t width, int64_t height) {
    if (width < 1 || height < 1)
        return "the file gives the picture a size of " + grouped(width) + " x " + grouped(height) + " pixels";
    if (width > IMAGE_MAX_SIDE)
        return "too large: the picture is " + grouped(width) + " pixels wide; at most " + grouped(IMAGE_MAX_SIDE) +
               " are loaded";
    if (height > IMAGE_MAX_SIDE)
        return "too large: the picture is " + grouped(height) + " pixels high; at most " + grouped(IMAGE_MAX_SIDE) +
               " are loaded";
    if (width * height > IMAGE_MAX_PIXELS)
        return "too large: the picture has " + grouped(width * height) + " pixels (" + grouped(width) + " x " +
               grouped(height) + "); at most " + grouped(IMAGE_MAX_PIXELS) + " are loaded";
    return "";
}

void pad_palette_to_indices(RasterImage& image) {
    // Without pixels there is no highest index, and max_element would return an end iterator that
    // must not be read.
    if (!image.indexed || image.pixels.empty()) return;
    const size_t highest = *std::max_element(image.pixels.begin(), image.pixels.end());
    // The palette only ever grows: with 4 entries and a highest index of 9 it gets 10, and entries
    // 4 to 9 are black.
    if (highest >= image.palette.size()) image.palette.resize(highest + 1, 0);
}

}  // namespace pscreen
