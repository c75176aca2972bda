// The list of live images: a plain array, searched from the newest, grown by doubling.
#include "screen/images.h"

#include <cstdlib>
#include <cstring>

#include "screen/blocks.h"
#include "screen/error_text.h"
#include "screen/screen.h"

namespace pscreen {

namespace {

// Creates, looks up and frees off-screen images, with this array as the record of which ones
// exist. create_image adds an image once its memory is in hand, find_image compares handles
// against the listed images only, and free_image takes the entry out before releasing the memory.
// The first live_count of live_capacity entries are in use.
ImageRecord** live = nullptr;
size_t live_count = 0, live_capacity = 0;

bool remember(ImageRecord* image) {
    if (live_count == live_capacity) {
        const size_t more = live_capacity ? live_capacity * 2 : 16;
        // The result goes to a separate pointer because a failed realloc leaves the old array
        // allocated, so the list stays whole.
        auto* grown = static_cast<ImageRecord**>(std::realloc(live, more * sizeof(ImageRecord*)));
        if (!grown) return false;
        live = grown;
        live_capacity = more;
    }
    live[live_count++] = image;
    return true;
}

}  // namespace

ImageRecord* find_image(uintptr_t handle) {
    if (handle == 0) return nullptr;
    for (size_t i = live_count; i-- > 0;)
        if (image_handle(live[i]) == handle) return live[i];
    return nullptr;
}

ImageRecord* create_image(int32_t width, int32_t height) {
    const GraphicsContext* ctx = current_context;
    if (!ctx) {
        set_error_text(1, "no screen is open: an image takes the screen's depth");
        return nullptr;
    }
    const int32_t bytes = block_size(width, height);  // sets the error text for a size no block has
    if (bytes == 0) return nullptr;
    auto* image = static_cast<ImageRecord*>(std::calloc(1, sizeof(ImageRecord)));
    uint8_t* block = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
    auto* rows = static_cast<uint8_t**>(std::malloc(static_cast<size_t>(height) * sizeof(uint8_t*)));
    // remember comes last, so an image is listed only when all three allocations succeeded; free
    // ignores the null ones.
    if (!image || !block || !rows || !remember(image)) {
        std::free(image);
        std::free(block);
        std::free(rows);
        set_error_text(1, "no memory for a %dx%d image", width, height);
        return nullptr;
    }
    const int32_t header[3] = {width, height, ctx->depth};
    std::memcpy(block, header, sizeof header);
    const size_t pitch = static_cast<size_t>(width) * static_cast<size_t>(ctx->bytes_per_pixel);
    // At width 10 and 4 bytes per pixel the pitch is 40, so row 2 starts 80 bytes past the header.
    for (int32_t y = 0; y < height; ++y) rows[y] = block + BLOCK_HEADER_BYTES + static_cast<size_t>(y) * pitch;
    *image = ImageRecord{block, rows, width, height, ctx->depth, ctx->bytes_per_pixel, {0, 0, width, height, 0}};
    return image;
}

void free_image(ImageRecord* image) {
    for (size_t i = 0; i < live_count; ++i)
        if (live[i] == image) {
            // The last entry fills the gap, so removal moves one pointer but the list may no
            // longer be in order of creation.
            live[i] = live[--live_count];
            break;
        }
    std::free(image->block);
    std::free(image->rows);
    std::free(image);
}

}  // namespace pscreen
