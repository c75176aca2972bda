// The palette as a PC's EGA and VGA hold it: sixteen entries naming EGA colour numbers, and the
// colour registers those numbers name.
#pragma once

namespace pscreen::bgi {

// Loads the mode's standard entries and registers into the state and onto the screen.
void reset_palette();
// Puts the entries' colours onto the screen's palette.
void show_palette();
// The number of palette entries of the open mode (16 at most, as getpalette reports).
int palette_size();

}  // namespace pscreen::bgi
