// The public image operations: arguments checked and failures worded here, files and pages in
// image/.
#include <string>

#include "image/image_file.h"
#include "image/page_image.h"
#include "pscreen/image.h"
#include "screen/error_text.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"

using namespace pscreen;

// Moves pictures between image files and the open screen: saving writes the visible page, loading
// draws at a window position. Arguments are checked before any file is touched, and each failure
// returns through set_error_text with the path and the reason where there is one. A return of 0
// means success.
int32_t screen_save_image(const char* path) {
    if (refused_off_screen_thread("screen_save_image")) return 1;
    if (!current_context) return set_error_text(1, "cannot save an image: no screen is open");
    if (!path || !*path) return set_error_text(1, "cannot save an image: no file name given");
    std::string fault;
    if (!save_image_file(path, visible_page_image(), fault))
        return set_error_text(1, "cannot save '%s': %s", path, fault.c_str());
    return 0;
}

int32_t screen_load_image(const char* path, float x, float y, int32_t flags) {
    if (refused_off_screen_thread("screen_load_image")) return 1;
    if (!current_context) return set_error_text(1, "cannot load an image: no screen is open");
    if (!path || !*path) return set_error_text(1, "cannot load an image: no file name given");
    // Any bit other than PSCREEN_IMAGE_PALETTE refuses the call, so an unknown option is reported
    // and not ignored.
    if ((flags & ~PSCREEN_IMAGE_PALETTE) != 0)
        return set_error_text(1, "cannot load '%s': unknown flags 0x%x", path, static_cast<unsigned>(flags));
    RasterImage image;
    std::string fault;
    // The picture is read completely before drawing begins, so a file that fails to load draws
    // nothing.
    if (!load_image_file(path, image, fault)) return set_error_text(1, "cannot load '%s': %s", path, fault.c_str());
    put_image_on_page(image, x, y, (flags & PSCREEN_IMAGE_PALETTE) != 0);
    return 0;
}
