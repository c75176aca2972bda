// The browser page's pads: the page's frames set the slots from the Gamepad API
// (present/web/web_page.cpp), so a read has nothing to look for.
#include "input/pads.h"

namespace pscreen {

void pads_poll() {}

}  // namespace pscreen
