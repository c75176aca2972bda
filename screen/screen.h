// The graphics screen: open and close, pages, window coordinates, lines, clearing and colour.
// Operations report failure through last_error and a result of 1, never by exceptions.
#pragma once

#include <cstdint>

// Declared there first, so the definitions of the public operations get C linkage and are exported.
#include "pscreen/screen.h"
#include "pscreen/text.h"
#include "screen/graphics_context.h"

namespace pscreen {

// Open flags. SCREEN_NO_WINDOW and SCREEN_QUIET count only as whole values.
inline constexpr int32_t SCREEN_FULLSCREEN = 0x1;
inline constexpr int32_t SCREEN_OPENGL = 0x2;
inline constexpr int32_t SCREEN_NO_SWITCH = 0x4;
inline constexpr int32_t SCREEN_STENCIL = 0x10;
inline constexpr int32_t SCREEN_ACCUMULATION = 0x20;
inline constexpr int32_t SCREEN_NO_WINDOW = -1;
inline constexpr int32_t SCREEN_QUIET = static_cast<int32_t>(0x80000000u);

// Whether an open with these flags asks for bit; the two whole values ask for none. The one test
// of the flags, so that no caller mistakes SCREEN_NO_WINDOW (all bits set) for a set of bits.
constexpr bool open_asks(int32_t flags, int32_t bit) { return flags >= 0 && (flags & bit) != 0; }
// The flags with bit set or cleared; a whole value stays what it is.
constexpr int32_t open_flags_with(int32_t flags, int32_t bit, bool on) {
    return flags < 0 ? flags : on ? flags | bit : flags & ~bit;
}

// Line colour meaning "the current foreground colour".
inline constexpr uint32_t COLOR_CURRENT = 0xFEFF00FFu;
// Clear argument meaning "no argument given: choose the kind".
inline constexpr int32_t ARG_OMITTED = static_cast<int32_t>(0xFFFF0000u);

// --- errors ---
// The code of the last failure; 0 after a successful open.
int32_t last_error();
// Stores code as the last error and returns it.
int32_t set_error(int32_t code);

// --- open, close, pages ---
// The exit handler registered at the first successful open: closes a screen still open.
void exit_close();

// --- text view and cursor ---
// The text output stream's place, kept by the runtime whether or not a screen is open.
struct TextOutput {
    int32_t text_view_top = -1;  // the rows text scrolls within, 0-based, -1 until set
    int32_t text_view_bottom = -1;
    int32_t output_column = 0;  // column of the text output stream
};
extern TextOutput text_output;
// Sets the 1-based text view rows (0 = first / last row); refuses anything else silently.
void set_text_view(int32_t first, int32_t last, bool move_cursor);

// --- window coordinates and lines ---
// Makes an image (by its handle) or, with 0, the work page the drawing target; false, with nothing
// changed, for a handle that names no live image of the screen's depth or with no screen open.
bool set_target(uintptr_t image);
struct PixelPoint {
    int32_t x;
    int32_t y;
};
// Window (or pixel) coordinates to pixels, halves away from zero; NaN and overflow give INT32_MIN.
PixelPoint window_to_pixel(float x, float y);
struct WindowCoords {
    float x;
    float y;
};
// The inverse of window_to_pixel: the window coordinates that pixel (px, py) stands for, or the
// pixel relative to the view while no mapping is on; (0, 0) without a screen.
WindowCoords pixel_to_window(int32_t px, int32_t py);
// window_to_pixel without the narrowing to int32, as screen_line translates its end points.
struct PixelPoint64 {
    int64_t x;
    int64_t y;
};
PixelPoint64 window_to_pixel64(float x, float y);
// Clips the line between pixels a and b to the view as screen_line does (both ends inside after);
// false when nothing of it is left.
bool clip_to_view(const GraphicsContext* ctx, int64_t& ax, int64_t& ay, int64_t& bx, int64_t& by);
// The same against any rectangle, left..right x top..bottom inclusive.
bool clip_to_rect(const GraphicsContext* ctx, int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t& ax,
                  int64_t& ay, int64_t& bx, int64_t& by);
// Region code against the view: 1 left, 2 right, 4 below, 8 above; 0 inside.
int32_t clip_outcode(int64_t px, int64_t py);
// The pixels that window lengths dx, dy span, signs dropped and halves rounded away from zero
// (plain pixels while no mapping is on); INT32_MIN for NaN and lengths beyond int32.
PixelPoint window_lengths_to_pixels(float dx, float dy);
// Draws the solid line between pixels a and b, both drawn, clipped to the view, in a colour
// already masked; the caller holds the presentation lock and marks the rows. Widens [top, bottom]
// to the rows drawn.
void draw_view_line(int64_t ax, int64_t ay, int64_t bx, int64_t by, uint32_t colour, int64_t& top, int64_t& bottom);

// --- clearing, colour, program end ---

}  // namespace pscreen
