/* Gamepads, in one standard layout whatever the pad: four face buttons named by their place on an
 * Xbox-style pad (A bottom, B right, X left, Y top), shoulders, back, start and guide, the stick
 * buttons and the d-pad as button bits; both sticks and both triggers as axes. Pads come and go
 * while the program runs; each keeps its slot while connected. Linux reads the kernel's event
 * devices (/dev/input/event*, which the user must be allowed to read), Windows XInput, a browser
 * page the Gamepad API. A screen need not be open. */
#ifndef PSCREEN_PAD_H
#define PSCREEN_PAD_H

#include <stdint.h>

#include "pscreen/export.h"

/* Bits of PscreenPad.buttons, one per button of the standard layout; each named after its button. */
enum {
    PSCREEN_PAD_A = 0x0001,
    PSCREEN_PAD_B = 0x0002,
    PSCREEN_PAD_X = 0x0004,
    PSCREEN_PAD_Y = 0x0008,
    PSCREEN_PAD_LEFT_SHOULDER = 0x0010,
    PSCREEN_PAD_RIGHT_SHOULDER = 0x0020,
    PSCREEN_PAD_BACK = 0x0040,
    PSCREEN_PAD_START = 0x0080,
    PSCREEN_PAD_GUIDE = 0x0100,
    PSCREEN_PAD_LEFT_STICK = 0x0200,
    PSCREEN_PAD_RIGHT_STICK = 0x0400,
    PSCREEN_PAD_UP = 0x0800,
    PSCREEN_PAD_DOWN = 0x1000,
    PSCREEN_PAD_LEFT = 0x2000,
    PSCREEN_PAD_RIGHT = 0x4000
};

/* Indices of PscreenPad.axes: the sticks from -1 to 1 (right and down positive, 0 inside the dead
 * zone, a fifth of the way out), the triggers from 0 (released) to 1; each named after its axis. */
enum {
    PSCREEN_PAD_AXIS_LEFT_X = 0,
    PSCREEN_PAD_AXIS_LEFT_Y = 1,
    PSCREEN_PAD_AXIS_RIGHT_X = 2,
    PSCREEN_PAD_AXIS_RIGHT_Y = 3,
    PSCREEN_PAD_AXIS_LEFT_TRIGGER = 4,
    PSCREEN_PAD_AXIS_RIGHT_TRIGGER = 5,
    PSCREEN_PAD_AXES = 6,
    /* The number of pad slots: pad_read takes index 0 to PSCREEN_PAD_SLOTS - 1. */
    PSCREEN_PAD_SLOTS = 8
};

/* One pad as pad_read fills it. connected is 1 for a pad in the slot, 0 for an empty slot (every
 * other field 0); buttons holds the PSCREEN_PAD_* bits held; name is the device's name, cut to fit. */
typedef struct PscreenPad {
    int32_t connected;
    uint32_t buttons;
    float axes[PSCREEN_PAD_AXES];
    char name[64];
} PscreenPad;

PSCREEN_BEGIN_DECLS

/* One more than the highest slot holding a pad (0 with none): the slots to look at with pad_read,
 * some of which may be empty after a pad went. Looks for pads plugged in or out first. Any thread. */
PSCREEN_API int32_t pad_count(void);
/* Reads the pad in slot index (0 to PSCREEN_PAD_SLOTS - 1) into pad (skipped when NULL), as of now.
 * Returns 1 for a connected pad, 0 for an empty slot or any other index (pad zeroed). Any thread. */
PSCREEN_API int32_t pad_read(int32_t index, PscreenPad* pad);

PSCREEN_END_DECLS

#endif
