// The viewport as the screen's clipping: the layer keeps coordinates itself and lets the screen
// clip to the viewport while clipping is on.
#pragma once

namespace pscreen::bgi {

// Gives the screen the state's clipping rectangle (the viewport, or the whole screen).
void apply_view();

}  // namespace pscreen::bgi
