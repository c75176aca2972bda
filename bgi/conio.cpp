// kbhit, getch and getche over the screen's keys, and delay, sound and nosound. An extended key
// comes as 0 and then its code, as from a PC's keyboard; closing the window ends the program.
#include <cstdio>
#include <cstdlib>

#include "bgi/state.h"
#include "pscreen/bgi/conio.h"
#include "pscreen/bgi/dos.h"
#include "pscreen/keys.h"
#include "pscreen/ports.h"
#include "pscreen/screen.h"
#include "pscreen/text.h"

using namespace pscreen::bgi;

namespace {

int peeked = 0;  // a key kbhit took from the queue, for the next getch

int take_key(bool wait) {
    int key = peeked;
    peeked = 0;
    if (!key) key = wait ? key_wait() : key_poll();
    if (key == PSCREEN_KEY_WINDOW_CLOSE) {
        closegraph();
        std::exit(0);
    }
    return key;
}

}  // namespace

int kbhit(void) {
    if (state().pending_key >= 0 || peeked) return 1;
    if (!key_hit()) return 0;
    peeked = take_key(false);
    return peeked != 0;
}

int getch(void) {
    State& s = state();
    if (s.pending_key >= 0) {
        const int code = s.pending_key;
        s.pending_key = -1;
        return code;
    }
    const int key = take_key(true);
    if (key > 255 && (key & 0xFF) == 0xFF) {
        s.pending_key = key >> 8 & 0xFF;
        return 0;
    }
    return key & 0xFF;
}

int getche(void) {
    const int c = getch();
    const char ch = static_cast<char>(c);
    if (c != 0 && screen_is_open()) screen_print(&ch, 1);
    else if (c != 0) std::fputc(c, stdout);
    return c;
}

void delay(unsigned milliseconds) {
    // The screen's pause takes an int32_t; an unsigned wait is two of them at most.
    while (milliseconds > 0) {
        const unsigned part = milliseconds > 0x40000000u ? 0x40000000u : milliseconds;
        pause_exact_ms(static_cast<int32_t>(part));
        milliseconds -= part;
    }
}

void sound(unsigned frequency) {
    if (frequency == 0) {
        nosound();
        return;
    }
    // The timer's channel 2 divides 1,193,182 Hz; the speaker sounds while gate and data bits are set.
    unsigned divisor = 1193182u / frequency;
    divisor = divisor < 1 ? 1 : divisor > 0xFFFF ? 0xFFFF : divisor;
    port_out(0x43, 0xB6);
    port_out(0x42, static_cast<int32_t>(divisor & 0xFF));
    port_out(0x42, static_cast<int32_t>(divisor >> 8));
    port_out(0x61, (port_in(0x61) & 0xFC) | 3);
}

void nosound(void) { port_out(0x61, port_in(0x61) & 0xFC); }
