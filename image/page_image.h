// Pictures to and from the screen's pages. The caller has checked that a screen is open.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/raster_image.h"
#include "screen/screen.h"

namespace pscreen {

// Draws image with its top-left at (x, y), taken as screen_line takes points, on the work page,
// clipped to the view, under the presentation lock, marking the lines it changes. Indices keep
// their values on paletted screens (masked to the depth), and with use_palette the image's palette
// becomes the screen's first entries; RGB goes to the nearest palette entry there. On deeper
// screens both become the screen's pixel format.
void put_image_on_page(const RasterImage& image, float x, float y, bool use_palette);
// Draws image with its top-left at page pixel at of the drawing target, as put_image_on_page does.
void put_image_at(const RasterImage& image, PixelPoint at, bool use_palette);
// Pixels of the screen's depth (rows pitch bytes apart) as a picture, as visible_page_image.
RasterImage pixels_image(const uint8_t* first_row, size_t pitch, int32_t width, int32_t height);
// The visible page as a picture: indices with the screen's 2^depth palette entries on paletted
// screens, RGB on deeper ones.
RasterImage visible_page_image();

}  // namespace pscreen
