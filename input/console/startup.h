// Console preparation at program start.
#pragma once

namespace pscreen {

// Lets the system handle Ctrl+C typed in the program's console rather than deliver it as input.
// Does nothing where there is no such console or the platform already does so.
void console_processed_input_on();

}  // namespace pscreen
