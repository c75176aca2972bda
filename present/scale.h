// Scale rules shared by every windowed back end: the setting, the window's size and place on the
// desktop, where the picture sits inside any client area, and the mapping of window positions back
// to page pixels. Pure arithmetic: no platform, no screen state.
#pragma once

#include <cstdint>

namespace pscreen {

// Name of the environment variable that chooses the scale: unset or "auto", "fit", or a factor.
inline constexpr const char* SCALE_ENV = "SCREEN_SCALE";
// Larger factors are treated as a typing error and fall back to auto.
inline constexpr int32_t MAX_SCALE_FACTOR = 16;

enum class ScaleMode {
    automatic,  // largest integer factor whose window covers at most 3/4 of the work area (1 if it fits)
    fixed,      // the factor given, as far as the work area allows
    fit,        // largest size of the picture's aspect, any factor
};

struct ScaleSetting {
    ScaleMode mode;
    int32_t factor;  // fixed only: 1..MAX_SCALE_FACTOR
};

// The setting a text names; null, empty, "auto" and anything unreadable or out of range give auto.
// Case and surrounding blanks are ignored.
ScaleSetting parse_scale_setting(const char* text);
// The setting of the SCREEN_SCALE environment variable.
ScaleSetting scale_setting_from_environment();

// Name of the environment variable that chooses the shape of the pixels: "4:3" shows the PC's
// 320 x 200 and 640 x 400 pictures (8:5, any other size keeps square pixels) with tall pixels, as
// 4:3 pictures; unset, "1:1" and anything else keep square pixels.
inline constexpr const char* ASPECT_ENV = "SCREEN_ASPECT";

enum class AspectMode { square, four_three };

// The mode a text names (blanks around it ignored); null and anything but "4:3" give square.
AspectMode parse_aspect_setting(const char* text);
// The mode of the SCREEN_ASPECT environment variable.
AspectMode aspect_setting_from_environment();
// How many lines tall a width x height picture is shown at factor 1: width * 3 / 4 for an 8:5
// picture under four_three, height otherwise. Each picture line then takes a whole number of
// display lines by the nearest-neighbour rule (320 x 200 at 4: 5, 5, 5, 5, 4 lines, repeating).
int32_t aspect_height(int32_t width, int32_t height, AspectMode mode);

// A rectangle in pixels; x and y are the top-left corner.
struct PixelRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// What the window manager adds around the client area.
struct FrameExtents {
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

struct WindowPlan {
    int32_t client_width;
    int32_t client_height;
    int32_t frame_x;  // where the outer frame's top-left corner goes, in desktop coordinates
    int32_t frame_y;
    int32_t picture_width;  // the picture inside the client area (centred, black around it)
    int32_t picture_height;
};

// The window for a picture of width x height under setting on a desktop whose usable part is
// work_area: the client area's size and the frame's place, the whole frame inside the work area
// and centred in it. Integer factors leave no bars; fit and down-scaling keep the aspect, so the
// client area is exactly the picture. Any argument values give a defined plan; a picture or
// work area of no size gives a 1 x 1 client area.
WindowPlan plan_window(ScaleSetting setting, int32_t width, int32_t height, PixelRect work_area, FrameExtents frame);

// Where a width x height picture goes in a client area of client_width x client_height: the
// largest integer multiple that fits (integer_only), else the largest size of the same aspect;
// never below one pixel while the client area has any, centred. Empty when either size is empty.
PixelRect place_picture(int32_t width, int32_t height, int32_t client_width, int32_t client_height, bool integer_only);

// The picture pixel that shows at client position (x, y) when the picture of width x height is
// drawn at placed, by the same nearest-neighbour rule the scaler uses. Positions outside the
// picture are clamped to its edge; false when they lay outside (or nothing is placed).
bool window_to_picture(PixelRect placed, int32_t width, int32_t height, int32_t x, int32_t y, int32_t* picture_x,
                       int32_t* picture_y);
// The client position of the centre of picture pixel (x, y) (clamped into the picture): the
// inverse of window_to_picture, for moving the pointer onto a pixel.
void picture_to_window(PixelRect placed, int32_t width, int32_t height, int32_t x, int32_t y, int32_t* window_x,
                       int32_t* window_y);

// Nearest neighbour: the source index shown at destination index i when source_size pixels are
// stretched over destination_size.
inline int32_t scaled_source_index(int32_t i, int32_t source_size, int32_t destination_size) {
    return static_cast<int32_t>(static_cast<int64_t>(i) * source_size / destination_size);
}
// The first destination index that shows source index s (destination_size when none does).
inline int32_t scaled_first_destination(int32_t s, int32_t source_size, int32_t destination_size) {
    return static_cast<int32_t>((static_cast<int64_t>(s) * destination_size + source_size - 1) / source_size);
}

}  // namespace pscreen
