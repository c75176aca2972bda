// The keys held in the X11 window, and the loss of its display.
#pragma once

namespace pscreen {

// The display or the window has gone: marks the loss, queues one close code so the program ends
// normally; true when lost. The caller holds the presentation lock.
bool x11_note_loss();
// Refreshes key_down from the keys held in the window while it has the focus.
void x11_refresh_key_down();

}  // namespace pscreen
