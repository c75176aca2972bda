// The text view rows and the text cursor that clears and text output share.
#include "screen/operation_switch.h"
#include "screen/screen.h"
#include "screen/screen_thread.h"

using namespace pscreen;

namespace pscreen {

TextOutput text_output;

}  // namespace pscreen

void screen_text_size(int32_t* cols, int32_t* rows) {
    // Both stay 0 when no operation is installed or the calling thread is refused; either pointer
    // may be null.
    int32_t c = 0, r = 0;
    if (operation_switch.text_size && !refused_off_screen_thread("screen_text_size"))
        operation_switch.text_size(&c, &r);
    if (cols) *cols = c;
    if (rows) *rows = r;
}

namespace pscreen {

void set_text_view(int32_t first, int32_t last, bool move_cursor) {
    int32_t cols = 0, rows = 0;
    screen_text_size(&cols, &rows);
    if (rows <= 0) rows = 25;
    // Rows count from 1 and 0 asks for the default: 0, 0 on a 25-row screen stores 0..24.
    if (first == 0) first = 1;
    if (last == 0) last = rows;
    // A range outside the screen leaves the old view and cursor as they were.
    if (first < 1 || first > last || last > rows) return;
    text_output.text_view_top = first - 1;
    text_output.text_view_bottom = last - 1;
    // The operation gets no arguments, so the new rows are stored first.
    if (operation_switch.text_view_changed) operation_switch.text_view_changed();
    if (move_cursor) screen_locate(first, 1);
}

}  // namespace pscreen

void screen_locate(int32_t row, int32_t column) {
    if (refused_off_screen_thread("screen_locate")) return;
    if (operation_switch.locate) operation_switch.locate(row, column);
}
