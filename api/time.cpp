// The public clock and retrace wait.
#include "pscreen/time.h"

#include "screen/retrace.h"
#include "screen/ticks.h"
#include "screen/screen_thread.h"

using namespace pscreen;

uint64_t screen_ticks_ms(void) { return ticks_ms(); }

void screen_wait_retrace(void) {
    if (refused_off_screen_thread("screen_wait_retrace")) return;
    wait_for_retrace();
}
