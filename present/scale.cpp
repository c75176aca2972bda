// Scale rules: the setting, the window plan, the picture's place and the pointer mapping.
#include "present/scale.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace pscreen {

namespace {

// Keeps products of sizes far from overflow whatever the caller passes.
constexpr int32_t SIZE_LIMIT = 1 << 20;

// Negative sizes become 0, which place_picture treats as empty; the cap keeps sums of sizes and
// whole-factor products inside int32_t.
int32_t clamp_size(int32_t v) { return std::clamp(v, int32_t{0}, SIZE_LIMIT); }

// The automatic factor leaves room on the desktop: its window, frame included, covers at most
// this share of the work area (a 320 x 200 screen opens at 4, not 5, on 1920 x 1080).
constexpr int64_t AUTO_SHARE_NUMERATOR = 3;
constexpr int64_t AUTO_SHARE_DENOMINATOR = 4;

// The largest factor up to fitting whose window covers at most the automatic share of the area;
// 1 when even that covers more but fits.
int32_t automatic_factor(int32_t fitting, int32_t width, int32_t height, int32_t frame_w, int32_t frame_h,
                         int32_t area_w, int32_t area_h) {
    int32_t factor = fitting;
    const int64_t area = int64_t{area_w} * area_h;
    while (factor > 1 &&
           (int64_t{factor} * width + frame_w) * (int64_t{factor} * height + frame_h) * AUTO_SHARE_DENOMINATOR >
               area * AUTO_SHARE_NUMERATOR)
        --factor;
    return factor;
}

// The callers pass a size no larger than the client area, so the offsets are not negative; an odd
// leftover pixel falls to the right or bottom.
PixelRect centred(int32_t width, int32_t height, int32_t client_width, int32_t client_height) {
    return {(client_width - width) / 2, (client_height - height) / 2, width, height};
}

}  // namespace

// Accepts "fit" in either case or a whole number from 1 to MAX_SCALE_FACTOR, with white space
// around it ignored; null, empty or other text gives automatic.
ScaleSetting parse_scale_setting(const char* text) {
    const ScaleSetting automatic{ScaleMode::automatic, 0};
    if (!text) return automatic;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    size_t length = std::strlen(text);
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1]))) --length;
    char word[8] = {};
    // The buffer holds seven characters and a terminator, so longer text is turned away before the
    // copy; this also bounds the digits read below.
    if (length == 0 || length >= sizeof word) return automatic;
    for (size_t i = 0; i < length; ++i) word[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    if (std::strcmp(word, "fit") == 0) return {ScaleMode::fit, 0};
    int32_t factor = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(word[i]))) return automatic;
        factor = factor * 10 + (word[i] - '0');  // at most 7 digits: no overflow
    }
    if (factor < 1 || factor > MAX_SCALE_FACTOR) return automatic;
    return {ScaleMode::fixed, factor};
}

ScaleSetting scale_setting_from_environment() { return parse_scale_setting(std::getenv(SCALE_ENV)); }

AspectMode parse_aspect_setting(const char* text) {
    if (!text) return AspectMode::square;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    size_t length = std::strlen(text);
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1]))) --length;
    return length == 3 && std::strncmp(text, "4:3", 3) == 0 ? AspectMode::four_three : AspectMode::square;
}

AspectMode aspect_setting_from_environment() { return parse_aspect_setting(std::getenv(ASPECT_ENV)); }

int32_t aspect_height(int32_t width, int32_t height, AspectMode mode) {
    width = clamp_size(width);
    height = clamp_size(height);
    if (mode != AspectMode::four_three || width == 0 || int64_t{width} * 5 != int64_t{height} * 8) return height;
    return width * 3 / 4;
}

PixelRect place_picture(int32_t width, int32_t height, int32_t client_width, int32_t client_height, bool integer_only) {
    width = clamp_size(width);
    height = clamp_size(height);
    client_width = clamp_size(client_width);
    client_height = clamp_size(client_height);
    if (width == 0 || height == 0 || client_width == 0 || client_height == 0) return {0, 0, 0, 0};
    const int32_t factor = std::min(client_width / width, client_height / height);
    if (integer_only && factor >= 1) return centred(factor * width, factor * height, client_width, client_height);
    // The side that runs out first sets the size; the other follows the aspect, rounded down.
    int32_t w = client_width, h = client_height;
    if (int64_t{client_width} * height <= int64_t{client_height} * width)
        h = std::max<int32_t>(1, static_cast<int32_t>(int64_t{client_width} * height / width));
    else w = std::max<int32_t>(1, static_cast<int32_t>(int64_t{client_height} * width / height));
    return centred(w, h, client_width, client_height);
}

WindowPlan plan_window(ScaleSetting setting, int32_t width, int32_t height, PixelRect work_area, FrameExtents frame) {
    width = std::max<int32_t>(1, clamp_size(width));
    height = std::max<int32_t>(1, clamp_size(height));
    const int32_t frame_w = clamp_size(frame.left) + clamp_size(frame.right);
    const int32_t frame_h = clamp_size(frame.top) + clamp_size(frame.bottom);
    const int32_t area_w = clamp_size(work_area.width), area_h = clamp_size(work_area.height);
    const int32_t room_w = std::max<int32_t>(1, area_w - frame_w);
    const int32_t room_h = std::max<int32_t>(1, area_h - frame_h);

    const int32_t fitting = std::min(room_w / width, room_h / height);  // largest integer factor that fits
    int32_t factor = 0;                                                 // 0: not an integer factor
    if (setting.mode == ScaleMode::automatic)
        factor = automatic_factor(fitting, width, height, frame_w, frame_h, area_w, area_h);
    else if (setting.mode == ScaleMode::fixed)
        factor = std::min(std::clamp(setting.factor, 1, MAX_SCALE_FACTOR), fitting);

    WindowPlan plan{};
    if (factor >= 1) {
        plan.client_width = factor * width;
        plan.client_height = factor * height;
    } else {
        // Fit, or a picture larger than the room at factor 1: scaled to the room, aspect kept.
        const PixelRect placed = place_picture(width, height, room_w, room_h, false);
        plan.client_width = placed.width;
        plan.client_height = placed.height;
    }
    plan.picture_width = plan.client_width;
    plan.picture_height = plan.client_height;
    // Centred in the work area; a frame larger than the area starts at its corner.
    const int32_t outer_w = plan.client_width + frame_w, outer_h = plan.client_height + frame_h;
    const int32_t area_x = std::clamp(work_area.x, -SIZE_LIMIT, SIZE_LIMIT);
    const int32_t area_y = std::clamp(work_area.y, -SIZE_LIMIT, SIZE_LIMIT);
    plan.frame_x = area_x + std::max<int32_t>(0, (area_w - outer_w) / 2);
    plan.frame_y = area_y + std::max<int32_t>(0, (area_h - outer_h) / 2);
    return plan;
}

bool window_to_picture(PixelRect placed, int32_t width, int32_t height, int32_t x, int32_t y, int32_t* picture_x,
                       int32_t* picture_y) {
    int32_t px = 0, py = 0;
    bool inside = false;
    if (placed.width > 0 && placed.height > 0 && width > 0 && height > 0) {
        // Widened before subtracting, as the difference of two int32_t values may not fit in one.
        const int64_t rx = int64_t{x} - placed.x, ry = int64_t{y} - placed.y;
        inside = rx >= 0 && ry >= 0 && rx < placed.width && ry < placed.height;
        // A point outside is still mapped, to the nearest edge pixel, while the result reports it
        // as outside. With the picture placed at x 20 and 640 wide, x = 10 gives rx = -10 and cx =
        // 0, and x = 700 gives cx = 639.
        const auto cx = static_cast<int32_t>(std::clamp<int64_t>(rx, 0, placed.width - 1));
        const auto cy = static_cast<int32_t>(std::clamp<int64_t>(ry, 0, placed.height - 1));
        px = scaled_source_index(cx, width, placed.width);
        py = scaled_source_index(cy, height, placed.height);
    }
    if (picture_x) *picture_x = px;
    if (picture_y) *picture_y = py;
    return inside;
}

namespace {

// The middle of the destination pixels that show source index s, or the nearest one when a
// down-scaled picture shows s nowhere.
int32_t centre_of(int32_t s, int32_t source_size, int32_t destination_size) {
    // Coordinates beyond the source are pulled to its edge, so the result stays within the placed
    // picture.
    s = std::clamp(s, int32_t{0}, source_size - 1);
    const int32_t first = scaled_first_destination(s, source_size, destination_size);
    const int32_t next = scaled_first_destination(s + 1, source_size, destination_size);
    // Index s covers destinations first to next - 1: with first 6 and next 9 the result is 6 + 2 /
    // 2 = 7. An empty run yields first itself, capped at the last destination pixel.
    return std::min(destination_size - 1, first + std::max(0, next - first - 1) / 2);
}

}  // namespace

void picture_to_window(PixelRect placed, int32_t width, int32_t height, int32_t x, int32_t y, int32_t* window_x,
                       int32_t* window_y) {
    // An empty picture or placement leaves the corner of placed as the answer.
    int32_t wx = placed.x, wy = placed.y;
    if (placed.width > 0 && placed.height > 0 && width > 0 && height > 0) {
        wx += centre_of(x, width, placed.width);
        wy += centre_of(y, height, placed.height);
    }
    if (window_x) *window_x = wx;
    if (window_y) *window_y = wy;
}

}  // namespace pscreen
