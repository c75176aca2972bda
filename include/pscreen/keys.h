/* Keys and pacing. A key code is 0 for none, 1-255 for a character of code page 437, or
 * E * 256 + 255 for an extended key (PSCREEN_KEY_EXTENDED), where E is the key's extended code: the
 * scan code for unmodified arrows and F1-F10, other values for F11, F12 and modified keys. Closing
 * the window queues PSCREEN_KEY_WINDOW_CLOSE. */
#ifndef PSCREEN_KEYS_H
#define PSCREEN_KEYS_H

#include <stdint.h>

#include "pscreen/export.h"

/* The key code key_poll gives for an extended code E (0-255). */
/* clang-format off */
#define PSCREEN_KEY_EXTENDED(e) ((int32_t)(e) * 256 + 255)
/* clang-format on */

/* Scan codes (PC set 1) for key_held's scan, and the extended codes of the unmodified keys; each
 * named after its key. */
enum {
    PSCREEN_SCAN_ESCAPE = 0x01,
    PSCREEN_SCAN_BACKSPACE = 0x0E,
    PSCREEN_SCAN_TAB = 0x0F,
    PSCREEN_SCAN_ENTER = 0x1C,
    PSCREEN_SCAN_CTRL = 0x1D,
    PSCREEN_SCAN_LEFT_SHIFT = 0x2A,
    PSCREEN_SCAN_RIGHT_SHIFT = 0x36,
    PSCREEN_SCAN_ALT = 0x38,
    PSCREEN_SCAN_SPACE = 0x39,
    PSCREEN_SCAN_F1 = 0x3B,
    PSCREEN_SCAN_F2 = 0x3C,
    PSCREEN_SCAN_F3 = 0x3D,
    PSCREEN_SCAN_F4 = 0x3E,
    PSCREEN_SCAN_F5 = 0x3F,
    PSCREEN_SCAN_F6 = 0x40,
    PSCREEN_SCAN_F7 = 0x41,
    PSCREEN_SCAN_F8 = 0x42,
    PSCREEN_SCAN_F9 = 0x43,
    PSCREEN_SCAN_F10 = 0x44,
    PSCREEN_SCAN_HOME = 0x47,
    PSCREEN_SCAN_UP = 0x48,
    PSCREEN_SCAN_PAGE_UP = 0x49,
    PSCREEN_SCAN_LEFT = 0x4B,
    PSCREEN_SCAN_RIGHT = 0x4D,
    PSCREEN_SCAN_END = 0x4F,
    PSCREEN_SCAN_DOWN = 0x50,
    PSCREEN_SCAN_PAGE_DOWN = 0x51,
    PSCREEN_SCAN_INSERT = 0x52,
    PSCREEN_SCAN_DELETE = 0x53,
    PSCREEN_SCAN_F11 = 0x57,
    PSCREEN_SCAN_F12 = 0x58
};

/* Key codes, as key_poll and key_wait return them, of character keys and of unmodified extended
 * keys; each named after its key. */
enum {
    PSCREEN_KEY_NONE = 0,
    PSCREEN_KEY_BACKSPACE = 8,
    PSCREEN_KEY_TAB = 9,
    PSCREEN_KEY_ENTER = 13,
    PSCREEN_KEY_ESCAPE = 27,
    PSCREEN_KEY_SPACE = 32,
    PSCREEN_KEY_F1 = 0x3BFF,
    PSCREEN_KEY_F2 = 0x3CFF,
    PSCREEN_KEY_F3 = 0x3DFF,
    PSCREEN_KEY_F4 = 0x3EFF,
    PSCREEN_KEY_F5 = 0x3FFF,
    PSCREEN_KEY_F6 = 0x40FF,
    PSCREEN_KEY_F7 = 0x41FF,
    PSCREEN_KEY_F8 = 0x42FF,
    PSCREEN_KEY_F9 = 0x43FF,
    PSCREEN_KEY_F10 = 0x44FF,
    PSCREEN_KEY_F11 = 0x85FF,
    PSCREEN_KEY_F12 = 0x86FF,
    PSCREEN_KEY_HOME = 0x47FF,
    PSCREEN_KEY_UP = 0x48FF,
    PSCREEN_KEY_PAGE_UP = 0x49FF,
    PSCREEN_KEY_LEFT = 0x4BFF,
    PSCREEN_KEY_RIGHT = 0x4DFF,
    PSCREEN_KEY_END = 0x4FFF,
    PSCREEN_KEY_DOWN = 0x50FF,
    PSCREEN_KEY_PAGE_DOWN = 0x51FF,
    PSCREEN_KEY_INSERT = 0x52FF,
    PSCREEN_KEY_DELETE = 0x53FF,
    /* A close request of the window (also what Alt+F4 gives). */
    PSCREEN_KEY_WINDOW_CLOSE = 0x6BFF,
    /* Ctrl with the cursor keys, as word moves and document ends are usually bound. */
    PSCREEN_KEY_CTRL_LEFT = 0x73FF,
    PSCREEN_KEY_CTRL_RIGHT = 0x74FF,
    PSCREEN_KEY_CTRL_END = 0x75FF,
    PSCREEN_KEY_CTRL_PAGE_DOWN = 0x76FF,
    PSCREEN_KEY_CTRL_HOME = 0x77FF,
    PSCREEN_KEY_CTRL_PAGE_UP = 0x84FF,
    PSCREEN_KEY_CTRL_UP = 0x8DFF,
    PSCREEN_KEY_CTRL_DOWN = 0x91FF
};

/* The key code key_poll gives for Alt with a letter (either case) or a digit, e.g. PSCREEN_KEY_ALT('X'); 0 for any
 * other character. The code follows the key's place on a US keyboard, not its character, so it
 * is the same whatever the layout. A constant expression when c is one, so usable in case labels. */
/* clang-format off */
#define PSCREEN_KEY_ALT(c) PSCREEN_KEY_ALT_CODE_(PSCREEN_ALT_SCAN_((c) >= 'a' && (c) <= 'z' ? (c) - 32 : (c)))
#define PSCREEN_KEY_ALT_CODE_(e) ((e) ? PSCREEN_KEY_EXTENDED(e) : 0)
#define PSCREEN_ALT_SCAN_(c)                                                                      \
    ((c) == 'Q'   ? 0x10                                                                           \
     : (c) == 'W' ? 0x11                                                                           \
     : (c) == 'E' ? 0x12                                                                           \
     : (c) == 'R' ? 0x13                                                                           \
     : (c) == 'T' ? 0x14                                                                           \
     : (c) == 'Y' ? 0x15                                                                           \
     : (c) == 'U' ? 0x16                                                                           \
     : (c) == 'I' ? 0x17                                                                           \
     : (c) == 'O' ? 0x18                                                                           \
     : (c) == 'P' ? 0x19                                                                           \
     : (c) == 'A' ? 0x1E                                                                           \
     : (c) == 'S' ? 0x1F                                                                           \
     : (c) == 'D' ? 0x20                                                                           \
     : (c) == 'F' ? 0x21                                                                           \
     : (c) == 'G' ? 0x22                                                                           \
     : (c) == 'H' ? 0x23                                                                           \
     : (c) == 'J' ? 0x24                                                                           \
     : (c) == 'K' ? 0x25                                                                           \
     : (c) == 'L' ? 0x26                                                                           \
     : (c) == 'Z' ? 0x2C                                                                           \
     : (c) == 'X' ? 0x2D                                                                           \
     : (c) == 'C' ? 0x2E                                                                           \
     : (c) == 'V' ? 0x2F                                                                           \
     : (c) == 'B' ? 0x30                                                                           \
     : (c) == 'N' ? 0x31                                                                           \
     : (c) == 'M' ? 0x32                                                                           \
     : (c) == '0' ? 0x81                                                                           \
     : (c) >= '1' && (c) <= '9' ? 0x78 + ((c) - '1')                                               \
                                : 0)
/* clang-format on */

PSCREEN_BEGIN_DECLS

/* Takes the next pending key code; 0 when none is pending. Never waits. Any thread. */
PSCREEN_API int32_t key_poll(void);
/* Waits for and takes the next key code. With a screen open it waits until a key comes, also on a
 * headless screen (PSCREEN_NO_WINDOW, SCREEN_DRIVER=null), where only a terminal on standard input
 * gives keys: without one it waits for ever. With no screen open it reads the terminal, and
 * returns 0 at once when standard input is none. Screen thread. */
PSCREEN_API int32_t key_wait(void);
/* 1 when a key code is pending, else 0; takes nothing. Any thread. */
PSCREEN_API int32_t key_hit(void);
/* 1 while the key with this scan code (0-127) is held down in the screen's window, else 0. Any thread. */
PSCREEN_API int32_t key_held(int32_t scan);
/* Sleeps ms milliseconds; waits of 100 ms or more, and -1 (no limit), end early at a new key.
 * Screen thread. */
PSCREEN_API void pause_ms(int32_t ms);

PSCREEN_END_DECLS

#endif
