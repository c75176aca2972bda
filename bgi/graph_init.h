// Opening and closing the screen of a driver's mode, and the settings a fresh mode starts with.
#pragma once

namespace pscreen::bgi {

// Opens the screen of the state's driver and mode and starts it with graphdefaults' settings;
// false (with the error for graphresult) when it cannot be opened.
bool open_mode(int driver, int mode);

}  // namespace pscreen::bgi
