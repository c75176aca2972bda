// The keyboard of the Wayland window: the compositor's keymap and modifier state in xkbcommon,
// compose tables for dead keys, key presses reduced to the key-translation model, the keys held
// and the compositor's auto-repeat. Free of Wayland headers, so it runs without a compositor.
#pragma once

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>

#include "input/key_translate.h"

namespace pscreen {

inline constexpr int KEY_PRESS_MAX_CHARS = 16;

// A key press as the translation rules take it: the key-down, then the text it typed (Unicode).
struct KeyPress {
    KeyDownEvent down;
    char32_t chars[KEY_PRESS_MAX_CHARS];
    int count;
};

struct WaylandKeyboard {
    xkb_context* context;
    xkb_keymap* keymap;
    xkb_state* state;
    xkb_compose_table* compose_table;
    xkb_compose_state* compose;
    xkb_mod_index_t shift, control, alt, level3;
    // A keymap whose key codes are not the PC keyboard's evdev codes (a virtual keyboard's, made
    // up for the keysyms it types): each code's PC key, found by its keysym in the standard
    // layout; 0 where none matches.
    bool own_codes;
    uint8_t pc_key[256];
    xkb_keymap* standard;  // the standard layout, compiled when first needed

    uint8_t held[256 / 8];  // one bit per evdev code, while the window has the keyboard focus
    bool held_changed;      // key_down is to be refreshed from held

    // Auto-repeat as the compositor's repeat info says (rate 0: none).
    int32_t repeat_rate;  // per second
    int32_t repeat_delay_ms;
    uint32_t repeat_key;         // evdev code of the key repeating, 0 = none
    int64_t next_repeat_ms;      // when its next repeat is due
    uint32_t repeat_pressed_at;  // its press, by the compositor's clock (event time)
    int64_t repeats_done;        // repeats delivered since its press
};

// Loads a keymap in the text format (what the compositor sends), replacing any earlier one, and
// the compose table of the locale. False, with the earlier keymap kept, when the text does not parse.
bool keyboard_load_keymap(WaylandKeyboard& keyboard, const char* text, size_t length);
// Frees everything the keyboard holds and zeroes it.
void keyboard_free(WaylandKeyboard& keyboard);
// The compositor's modifier state.
void keyboard_set_modifiers(WaylandKeyboard& keyboard, uint32_t depressed, uint32_t latched, uint32_t locked,
                            uint32_t group);

// Reduces a press of evdev key code key. A first press goes through the compose state (a dead key
// types nothing and produces nothing, the key that completes it types the composed character); a
// repeat does not. repeat is the count the press stands for. No keymap: a press that types nothing.
KeyPress keyboard_press(WaylandKeyboard& keyboard, uint32_t key, uint16_t repeat, bool is_repeat);

// Notes a key going down or up for key_down and the auto-repeat; now_ms is a monotonic time,
// event_ms the event's time by the compositor's clock.
void keyboard_note_key(WaylandKeyboard& keyboard, uint32_t key, bool down, int64_t now_ms, uint32_t event_ms);
// Forgets the keys held and any repeat (focus lost).
void keyboard_release_all(WaylandKeyboard& keyboard);
// The number of repeats of the repeating key due by now_ms (0 when none), advancing the schedule.
uint16_t keyboard_repeats_due(WaylandKeyboard& keyboard, int64_t now_ms);
// For a release of key at event_ms (compositor's clock), before it is noted: the repeats that the
// compositor's rate gave the key while it was held and that were not delivered yet, because the
// press and the release reached the window close together; counted as delivered. 0 for a key that
// is not repeating.
uint16_t keyboard_repeats_owed(WaylandKeyboard& keyboard, uint32_t key, uint32_t event_ms);
// The scan code of evdev key code key for the key events (0x100 + code for E0 keys; 0 for none).
int32_t keyboard_event_scan(const WaylandKeyboard& keyboard, uint32_t key);
// Fills key_down (128 bytes, by scan code) from the keys held.
void keyboard_key_down(const WaylandKeyboard& keyboard, uint8_t* key_down);

}  // namespace pscreen
