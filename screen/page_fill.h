// What the screen knows of each page's rows without reading them: a row not written since the
// page was last filled whole holds only that fill's value. A fill then writes only the rows that
// lost it, and the presentation need not compare a row it knows equal to what the window shows.
// Every writer of page rows says so through target_rows_written, which also sets the dirty marks.
#pragma once

#include <cstdint>

#include "screen/graphics_context.h"

namespace pscreen {

// Rows first..last (clamped) of the drawing target were written: the target page forgets its
// fill there, and when the target is the visible page those rows are marked. The caller holds the
// presentation lock when the target may be shown. Program thread.
void target_rows_written(GraphicsContext* ctx, int64_t first, int64_t last);

// Fills the whole drawing target with value (fill_span over every pixel), writing on a page only
// the rows that do not hold value already, and marks every line when the target is shown.
void fill_target(GraphicsContext* ctx, uint32_t value);

// Page to now holds a copy of page from: it holds from's fill too.
void page_copied(GraphicsContext* ctx, int32_t from, int32_t to);

// The program has the work page's address and writes it unseen: no page is known filled again
// while this screen lasts.
void page_fill_give_up(GraphicsContext* ctx);

// For page (a page buffer of ctx): its fill value and one byte per row, zero where the row still
// holds only that value; null when nothing is known. Read under the lock for the visible page.
const uint8_t* rows_holding_fill(const GraphicsContext* ctx, const uint8_t* page, uint32_t* value);

}  // namespace pscreen
