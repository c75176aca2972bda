// What really changed on the screen since it was last presented: the marked lines of the visible
// page compared with a kept copy of what the window shows, so a present converts and sends only
// the columns and lines that differ. Used by the present steps on the update thread, under the
// presentation lock.
#pragma once

#include <cstdint>

#include "present/convert.h"

namespace pscreen {

inline constexpr int DAMAGE_MAX_RECTS = 4;
// Changed lines closer than this many display lines share a rectangle.
inline constexpr int32_t DAMAGE_GAP_LINES = 16;

// Rectangles of display pixels, disjoint bands of lines, top to bottom.
struct Damage {
    int32_t count;
    DisplayRect rects[DAMAGE_MAX_RECTS];
};

// Compares every marked display line of the visible page with the kept copy. A line equal to it
// loses its mark; a changed one keeps it (with every other display line of its page row) and the
// copy takes over the columns that differ. Lines the copy does not know (at first, after
// damage_forget, after a palette change or a new geometry) count as changed across the whole
// width. Returns the changed lines as at most DAMAGE_MAX_RECTS rectangles; none without a screen.
Damage damage_take();

// The window no longer shows what the copy says (a new window, an exposure, a failed present):
// the next damage_take counts every marked line as changed in full.
void damage_forget();

// The window must be drawn again in full (exposed, rebuilt, its focus changed): marks every
// display line and forgets the kept copy.
void damage_repaint_all();

// Frees the kept copy (the back end stops).
void damage_release();

// Converts the rectangles of damage into destination (display_bytes per pixel, destination_pitch
// per line, its first line at destination).
void damage_convert(const Damage& damage, Converter converter, int32_t display_bytes, uint8_t* destination,
                    int32_t destination_pitch);

// The whole present of a back end that converts into an image of its own, in one pass over the
// marked lines: each line compared with the copy, its changed columns converted into destination
// while it is in cache and the copy updated, then every mark cleared. Returns the rectangles to
// send, as damage_take would; destination must still hold what the last present wrote (only
// the changed columns of each line are written, which may be fewer than the rectangles').
Damage present_changes(Converter converter, int32_t display_bytes, uint8_t* destination, int32_t destination_pitch);

}  // namespace pscreen
