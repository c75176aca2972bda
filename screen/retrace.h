// Waiting for the display's vertical retrace.
#pragma once

namespace pscreen {

// Waits for the back end's next retrace; where it reports none (or no screen is open), for one
// period of the screen's refresh rate, 60 Hz when it has none.
void wait_for_retrace();

}  // namespace pscreen
