// The public clock and retrace wait.
#include "pscreen/time.h"

#include "screen/retrace.h"
#include "screen/ticks.h"

using namespace pscreen;

uint64_t screen_ticks_ms(void) { return ticks_ms(); }

void screen_wait_retrace(void) { wait_for_retrace(); }
