// Off-screen images: blocks (the 12-byte header of width, height and depth, then the rows) that
// drawing can target. A handle is the block's address, so screen_put_block takes an image as it
// is; the library keeps every live image in a list, so a freed or foreign handle names none.
#pragma once

#include <cstdint>

#include "screen/graphics_context.h"

namespace pscreen {

struct ImageRecord {
    uint8_t* block;  // the header, then the pixels; its address is the handle
    uint8_t** rows;  // height entries: the line table drawing uses while this is the target
    int32_t width, height, depth, bytes_per_pixel;
    GraphicsContext::SavedView view;  // the image's view, kept while it is not the target
};

// The live image a handle names; null for 0, a freed handle or one the library never gave.
ImageRecord* find_image(uintptr_t handle);
// A new image of width x height at the open screen's depth, every pixel 0; null with the error
// text when no screen is open, the size is no block's, or memory ran out.
ImageRecord* create_image(int32_t width, int32_t height);
// Frees a live image; the caller has made sure it is not the drawing target.
void free_image(ImageRecord* image);
// The image's handle.
inline uintptr_t image_handle(const ImageRecord* image) { return reinterpret_cast<uintptr_t>(image->block); }

}  // namespace pscreen
