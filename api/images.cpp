// The public off-screen images: made, loaded, saved, freed, and chosen as the drawing target.
#include <string>

#include "image/image_file.h"
#include "image/page_image.h"
#include "pscreen/draw.h"
#include "pscreen/image.h"
#include "screen/draw_target.h"
#include "screen/error_text.h"
#include "screen/images.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"

using namespace pscreen;

namespace {

// The live image of a handle, or null with the error text naming the call.
ImageRecord* known_image(uintptr_t handle, const char* call) {
    // Handles come from the program and may be stale, so each is looked up before its record is
    // used. The call's name is passed in so that the error text names the public function.
    ImageRecord* image = find_image(handle);
    if (!image)
        set_error_text(1, "%s: %#llx is no live image (freed, or never made by screen_image_create)", call,
                       static_cast<unsigned long long>(handle));
    return image;
}

}  // namespace

uintptr_t screen_image_create(int32_t width, int32_t height) {
    if (refused_off_screen_thread("screen_image_create")) return 0;
    const ImageRecord* image = create_image(width, height);
    // A handle of 0 stands for failure here, and for the work page when given to switch_target.
    return image ? image_handle(image) : 0;
}

void screen_image_free(uintptr_t image) {
    // Freeing handle 0 does nothing and sets no error, so the result of a failed create can be
    // passed in.
    if (refused_off_screen_thread("screen_image_free") || image == 0) return;
    ImageRecord* record = known_image(image, "screen_image_free");
    if (!record) return;
    // Drawing goes back to the work page before its target goes.
    if (current_context && current_context->target == record) switch_target(current_context, 0);
    free_image(record);
}

uintptr_t screen_image_load(const char* path) {
    if (refused_off_screen_thread("screen_image_load")) return 0;
    GraphicsContext* ctx = current_context;
    // The comma drops the result of set_error_text and returns 0, because a nonzero result of this
    // function would be taken for a handle.
    if (!ctx) return set_error_text(1, "cannot load an image: no screen is open"), 0;
    if (!path || !*path) return set_error_text(1, "cannot load an image: no file name given"), 0;
    RasterImage picture;
    std::string fault;
    if (!load_image_file(path, picture, fault))
        return set_error_text(1, "cannot load '%s': %s", path, fault.c_str()), 0;
    ImageRecord* image = create_image(picture.width, picture.height);
    // No message is added here; the picture goes away with its local variable.
    if (!image) return 0;
    // Drawn into the new image as onto a page, whatever the target and its view are.
    const uintptr_t was = target_handle(ctx);
    // Drawing goes to the current target, so the new image must become the target before the
    // picture is put. It was made with the picture's own width and height, so pixel 0,0 as the
    // corner lets the two coincide.
    switch_target(ctx, image_handle(image));
    put_image_at(picture, PixelPoint{0, 0}, false);
    // The earlier target is put back before returning, so loading an image does not change where
    // the program draws.
    switch_target(ctx, was);
    return image_handle(image);
}

int32_t screen_image_save(uintptr_t image, const char* path) {
    if (refused_off_screen_thread("screen_image_save")) return 1;
    const ImageRecord* record = known_image(image, "screen_image_save");
    if (!record) return 1;
    // The null test comes first because the screen's depth is read next. An image made at one
    // depth cannot be saved while a screen of another depth is open.
    if (!current_context || current_context->depth != record->depth)
        return set_error_text(1, "cannot save an image of depth %d without a screen of that depth", record->depth);
    if (!path || !*path) return set_error_text(1, "cannot save an image: no file name given");
    std::string fault;
    // The second argument is the length of a row in bytes: 100 pixels of 4 bytes give 400. The
    // width is widened to size_t first so that the product is not computed in 32 bits.
    const RasterImage picture = pixels_image(
        record->rows[0], static_cast<size_t>(record->width) * record->bytes_per_pixel, record->width, record->height);
    if (!save_image_file(path, picture, fault)) return set_error_text(1, "cannot save '%s': %s", path, fault.c_str());
    return 0;
}

void screen_set_target(uintptr_t image) {
    if (refused_off_screen_thread("screen_set_target")) return;
    GraphicsContext* ctx = current_context;
    if (!ctx) return;
    // Handle 0 selects the work page again. Any other handle must name a live image of the
    // screen's depth, or the error is set.
    if (!switch_target(ctx, image))
        set_error_text(1, "screen_set_target: %#llx is no live image of depth %d",
                       static_cast<unsigned long long>(image), ctx->depth);
}
