// The operation switch and the table of graphics versions it switches in.
#include "screen/operation_switch.h"

#include "screen/graphics_operations.h"
#include "screen/key_ring.h"

namespace pscreen {

// Swaps the runtime's operations as a whole: the switch starts with null slots, opening a screen
// copies the constant table over it and closing assigns an empty one. Since the slots change
// together, testing one tells which set is in force.
OperationSwitch operation_switch{};

namespace {

// A slot left out here would still compile but stay null, so its console version would run under
// an open screen.
const OperationSwitch GRAPHICS_OPERATIONS = {
    .key_poll = graphics_key_poll,
    .key_wait = graphics_key_wait,
    .key_hit = graphics_key_hit,
    .clear = graphics_clear,
    .set_color = graphics_set_color,
    .locate = graphics_locate,
    .set_text_width = graphics_set_text_width,
    .cursor_col = graphics_cursor_col,
    .cursor_row = graphics_cursor_row,
    .cursor_pos = graphics_cursor_pos,
    .text_size = graphics_text_size,
    .write_text = graphics_write_text,
    .write_wide_text = graphics_write_wide_text,
    .read_chars = graphics_read_chars,
    .key_held = graphics_key_held,
    .read_mouse = graphics_read_mouse,
    .set_mouse = graphics_set_mouse,
    .port_in = graphics_port_in,
    .port_out = graphics_port_out,
    .text_view_changed = graphics_text_view_changed,
    .read_line = graphics_read_line,
    .read_wide_line = graphics_read_wide_line,
    .read_cell = graphics_read_cell,
    .pause_ms = graphics_pause_ms,
};

}  // namespace

void switch_to_graphics() {
    // Comes first, so the ports are reset before port_in and port_out can be reached through the
    // switch.
    ports_reset();
    operation_switch = GRAPHICS_OPERATIONS;
}

void switch_to_console() { operation_switch = OperationSwitch{}; }

bool graphics_switched_in() { return operation_switch.clear != nullptr; }

}  // namespace pscreen
