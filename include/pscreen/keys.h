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

/* Every key's scan code (PC set 1) for key events, key_held and key_state: the code the key sends,
 * plus 0x100 for the keys that send an E0 prefix first (the grey cursor block, right Ctrl and Alt,
 * keypad Enter and /, the Windows and menu keys, Print Screen; Pause, which sends E1, is 0x145).
 * The earlier names above (PSCREEN_SCAN_UP, PSCREEN_SCAN_CTRL...) keep their single-byte values:
 * for key_held a byte whose grey key has an E0 code of its own (Enter, Ctrl, Alt, the cursor block
 * and its keypad twins) stands for either key, as a keyboard handler that skips the E0 byte sees
 * it; the 0x100 code is the grey key alone. Key events always carry the exact code. Each is
 * named after its key. */
enum {
    PSCREEN_SCAN_1 = 0x02,
    PSCREEN_SCAN_2 = 0x03,
    PSCREEN_SCAN_3 = 0x04,
    PSCREEN_SCAN_4 = 0x05,
    PSCREEN_SCAN_5 = 0x06,
    PSCREEN_SCAN_6 = 0x07,
    PSCREEN_SCAN_7 = 0x08,
    PSCREEN_SCAN_8 = 0x09,
    PSCREEN_SCAN_9 = 0x0A,
    PSCREEN_SCAN_0 = 0x0B,
    PSCREEN_SCAN_MINUS = 0x0C,
    PSCREEN_SCAN_EQUALS = 0x0D,
    PSCREEN_SCAN_Q = 0x10,
    PSCREEN_SCAN_W = 0x11,
    PSCREEN_SCAN_E = 0x12,
    PSCREEN_SCAN_R = 0x13,
    PSCREEN_SCAN_T = 0x14,
    PSCREEN_SCAN_Y = 0x15,
    PSCREEN_SCAN_U = 0x16,
    PSCREEN_SCAN_I = 0x17,
    PSCREEN_SCAN_O = 0x18,
    PSCREEN_SCAN_P = 0x19,
    PSCREEN_SCAN_LEFT_BRACKET = 0x1A,
    PSCREEN_SCAN_RIGHT_BRACKET = 0x1B,
    PSCREEN_SCAN_LEFT_CTRL = 0x1D, /* for key_held: either Ctrl, as PSCREEN_SCAN_CTRL */
    PSCREEN_SCAN_A = 0x1E,
    PSCREEN_SCAN_S = 0x1F,
    PSCREEN_SCAN_D = 0x20,
    PSCREEN_SCAN_F = 0x21,
    PSCREEN_SCAN_G = 0x22,
    PSCREEN_SCAN_H = 0x23,
    PSCREEN_SCAN_J = 0x24,
    PSCREEN_SCAN_K = 0x25,
    PSCREEN_SCAN_L = 0x26,
    PSCREEN_SCAN_SEMICOLON = 0x27,
    PSCREEN_SCAN_APOSTROPHE = 0x28,
    PSCREEN_SCAN_GRAVE = 0x29,
    PSCREEN_SCAN_BACKSLASH = 0x2B,
    PSCREEN_SCAN_Z = 0x2C,
    PSCREEN_SCAN_X = 0x2D,
    PSCREEN_SCAN_C = 0x2E,
    PSCREEN_SCAN_V = 0x2F,
    PSCREEN_SCAN_B = 0x30,
    PSCREEN_SCAN_N = 0x31,
    PSCREEN_SCAN_M = 0x32,
    PSCREEN_SCAN_COMMA = 0x33,
    PSCREEN_SCAN_PERIOD = 0x34,
    PSCREEN_SCAN_SLASH = 0x35,
    PSCREEN_SCAN_KP_MULTIPLY = 0x37,
    PSCREEN_SCAN_LEFT_ALT = 0x38, /* for key_held: either Alt, as PSCREEN_SCAN_ALT */
    PSCREEN_SCAN_CAPS_LOCK = 0x3A,
    PSCREEN_SCAN_NUM_LOCK = 0x45,
    PSCREEN_SCAN_SCROLL_LOCK = 0x46,
    /* The keypad's digits and point; for key_held each is also its grey twin (Home, Up...). */
    PSCREEN_SCAN_KP_7 = 0x47,
    PSCREEN_SCAN_KP_8 = 0x48,
    PSCREEN_SCAN_KP_9 = 0x49,
    PSCREEN_SCAN_KP_MINUS = 0x4A,
    PSCREEN_SCAN_KP_4 = 0x4B,
    PSCREEN_SCAN_KP_5 = 0x4C,
    PSCREEN_SCAN_KP_6 = 0x4D,
    PSCREEN_SCAN_KP_PLUS = 0x4E,
    PSCREEN_SCAN_KP_1 = 0x4F,
    PSCREEN_SCAN_KP_2 = 0x50,
    PSCREEN_SCAN_KP_3 = 0x51,
    PSCREEN_SCAN_KP_0 = 0x52,
    PSCREEN_SCAN_KP_PERIOD = 0x53,
    /* The key beside the left Shift on keyboards with 102 keys. */
    PSCREEN_SCAN_INTL_BACKSLASH = 0x56,
    PSCREEN_SCAN_KP_ENTER = 0x11C,
    PSCREEN_SCAN_RIGHT_CTRL = 0x11D,
    PSCREEN_SCAN_KP_DIVIDE = 0x135,
    PSCREEN_SCAN_PRINT_SCREEN = 0x137,
    PSCREEN_SCAN_RIGHT_ALT = 0x138,
    PSCREEN_SCAN_PAUSE = 0x145,
    PSCREEN_SCAN_GREY_HOME = 0x147,
    PSCREEN_SCAN_GREY_UP = 0x148,
    PSCREEN_SCAN_GREY_PAGE_UP = 0x149,
    PSCREEN_SCAN_GREY_LEFT = 0x14B,
    PSCREEN_SCAN_GREY_RIGHT = 0x14D,
    PSCREEN_SCAN_GREY_END = 0x14F,
    PSCREEN_SCAN_GREY_DOWN = 0x150,
    PSCREEN_SCAN_GREY_PAGE_DOWN = 0x151,
    PSCREEN_SCAN_GREY_INSERT = 0x152,
    PSCREEN_SCAN_GREY_DELETE = 0x153,
    PSCREEN_SCAN_LEFT_WINDOWS = 0x15B,
    PSCREEN_SCAN_RIGHT_WINDOWS = 0x15C,
    PSCREEN_SCAN_MENU = 0x15D,
    /* One more than the highest scan code: the size of a whole key_state array. */
    PSCREEN_SCAN_COUNT = 0x200
};

/* One press, auto-repeat or release of a key, from key_event_poll. scan is the key's scan code
 * (PSCREEN_SCAN_*, 0x100 + code for E0 keys); down is 1 for a press or repeat, 0 for a release;
 * repeat is 1 for an auto-repeat; code is the key code the same press put in the key_poll queue
 * (0 for none and for releases); ticks_ms is when the window system gave it, on the
 * screen_ticks_ms clock. */
typedef struct PscreenKeyEvent {
    int32_t scan;
    int32_t down;
    int32_t repeat;
    int32_t code;
    uint64_t ticks_ms;
} PscreenKeyEvent;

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
/* 1 while the key with this scan code (1-0x1FF, PSCREEN_SCAN_*) is held down in the screen's
 * window, else 0, also for any other value and with no screen open; a byte with a grey twin
 * (PSCREEN_SCAN_UP, PSCREEN_SCAN_CTRL...) is 1 while either key is held. Any thread. */
PSCREEN_API int32_t key_held(int32_t scan);
/* Copies key_held of scan codes 0 to count-1 into states (1 held, 0 not; 0 beyond
 * PSCREEN_SCAN_COUNT and with no screen open) under one lock. Returns count, or 0 (nothing
 * written) when states is NULL or count is 0 or less. Any thread. */
PSCREEN_API int32_t key_state(uint8_t* states, int32_t count);
/* Takes the oldest key event into event (skipped when NULL): every press, auto-repeat and release
 * the window saw, in order, beside the key codes of key_poll, which it leaves alone. Returns 1 when
 * an event was taken, 0 when none is pending. The queue holds 1024; when full, the oldest press
 * (with its repeats and release) or repeat is dropped and counted, never a release whose press was
 * kept. Losing the focus, and closing the screen, releases every held key as events. Any thread. */
PSCREEN_API int32_t key_event_poll(PscreenKeyEvent* event);
/* How many key events a full queue has dropped since the program started. Any thread. */
PSCREEN_API int32_t key_events_dropped(void);
/* Sleeps ms milliseconds; waits of 100 ms or more, and -1 (no limit), end early at a new key.
 * Screen thread. */
PSCREEN_API void pause_ms(int32_t ms);
/* Sleeps ms milliseconds whatever keys come (they stay queued); 0 or less returns at once.
 * Screen thread. */
PSCREEN_API void pause_exact_ms(int32_t ms);

PSCREEN_END_DECLS

#endif
