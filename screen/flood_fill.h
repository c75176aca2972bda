// The scanline flood fill of the work page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pscreen {

// Seeds the fill's stack holds; beyond them it drops seeds and finds them again by scanning.
inline constexpr size_t FLOOD_STACK_SEEDS = size_t{1} << 15;

// Fills the 4-connected region around page pixel (x, y) within the view: the pixels of the start
// pixel's value when same is set, else those not equal to border. Writes colour (already masked)
// under the presentation lock and marks the rows written when the work page is shown. Nothing
// happens when the start lies outside the view or not in a region. Memory: one bit per pixel of
// the view and stack_seeds seeds; false, with nothing changed, when it cannot be had.
bool flood_fill(int64_t x, int64_t y, uint32_t colour, uint32_t border, bool same,
                size_t stack_seeds = FLOOD_STACK_SEEDS);

}  // namespace pscreen
