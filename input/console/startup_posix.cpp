// A POSIX terminal already turns Ctrl+C into a signal: nothing to prepare.
#include "input/console/startup.h"

namespace pscreen {

void console_processed_input_on() {}

}  // namespace pscreen
