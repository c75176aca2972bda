// The public polygon: points taken as screen_line takes them, then drawn in page pixels.
#include <cmath>
#include <cstdlib>

#include "pscreen/draw.h"
#include "screen/draw_colour.h"
#include "screen/error_text.h"
#include "screen/polygon.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"

using namespace pscreen;

namespace {

// More points than this are refused: each costs 16 bytes and the inside's scan grows with them.
constexpr int32_t MOST_POINTS = 1 << 22;

}  // namespace

void screen_polygon(const float* points, int32_t count, uint32_t colour, int32_t filled) {
    if (refused_off_screen_thread("screen_polygon")) return;
    GraphicsContext* ctx = current_context;
    if (!ctx || count == 0) return;
    if (!points || count < 0 || count > MOST_POINTS) {
        set_error_text(1, "a polygon of %d points%s cannot be drawn (1 to %d points)", count, points ? "" : " at NULL",
                       MOST_POINTS);
        return;
    }
    const auto n = static_cast<size_t>(count);
    for (size_t i = 0; i < 2 * n; ++i)
        if (!std::isfinite(points[i])) return;  // a point that is not a number draws nothing
    auto* pixels = static_cast<PixelPoint64*>(std::malloc(n * sizeof(PixelPoint64)));
    bool drawn = pixels != nullptr;
    if (drawn) {
        for (size_t i = 0; i < n; ++i) pixels[i] = window_to_pixel64(points[2 * i], points[2 * i + 1]);
        drawn = draw_polygon(ctx, pixels, n, drawn_colour(ctx, colour), filled != 0);
    }
    std::free(pixels);
    if (!drawn) set_error_text(1, "no memory for a polygon of %d points", count);
}
