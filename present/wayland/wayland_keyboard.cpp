// The Wayland window's keyboard; see wayland_keyboard.h.
#include "present/wayland/wayland_keyboard.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "input/evdev_keys.h"

namespace pscreen {

namespace {

// The compose table follows the user's locale; without one (or in the plain C locale, whose
// table has no dead keys for UTF-8 text) the C.UTF-8 table is used.
const char* compose_locale() {
    // The order is the usual locale precedence, and an empty variable counts as unset: with LC_ALL
    // empty, LC_CTYPE unset and LANG=de_DE.UTF-8, the result is de_DE.UTF-8.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        // An explicit C or POSIX ends the search, so a lower-ranking variable cannot override it.
        if (std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0) break;
        return value;
    }
    return "C.UTF-8";
}

// The index is invalid when the keymap lacks the modifier, and the query returns a negative value
// on error; both count as not active.
bool active(const WaylandKeyboard& k, xkb_mod_index_t index) {
    return index != XKB_MOD_INVALID && xkb_state_mod_index_is_active(k.state, index, XKB_STATE_MODS_EFFECTIVE) > 0;
}

KeyModifiers modifiers_of(const WaylandKeyboard& k) {
    // The modifier state does not tell left from right, so Shift aside, Ctrl and Alt are reported
    // as the left ones.
    KeyModifiers m = 0;
    if (active(k, k.shift)) m |= MOD_SHIFT;
    if (active(k, k.control)) m |= MOD_LEFT_CTRL;
    if (active(k, k.alt)) m |= MOD_LEFT_ALT;
    if (active(k, k.level3)) m |= MOD_LEFT_CTRL | MOD_RIGHT_ALT;  // AltGr, as the PC reports it
    return m;
}

// The text of a key in the current state, without composition.
int plain_text(const WaylandKeyboard& k, xkb_keycode_t code, char32_t* chars) {
    const uint32_t c = xkb_state_key_get_utf32(k.state, code);
    if (c == 0) return 0;
    chars[0] = c;
    return 1;
}

// The rate is in repeats per second: 25 gives 40 ms. The result serves as a divisor, so rates
// above 1000 are held at 1 ms. Callers must rule out a rate of zero first.
int64_t repeat_interval_ms(const WaylandKeyboard& k) { return std::max<int64_t>(1000 / k.repeat_rate, 1); }

// The evdev code of the key that a key code stands for: itself in a PC keymap.
uint32_t pc_key(const WaylandKeyboard& k, uint32_t key) { return !k.own_codes ? key : key < 256 ? k.pc_key[key] : 0; }

// For a keymap that does not number its keys like the PC keyboard, finds each key's PC key by its
// first-level keysym in the standard layout.
void map_own_codes(WaylandKeyboard& k) {
    std::memset(k.pc_key, 0, sizeof k.pc_key);
    // In a PC keymap Escape is 9 and the A key 38, their evdev codes 1 and 30 plus 8. Either one
    // matching is enough to keep the codes as they are.
    k.own_codes = xkb_keymap_key_by_name(k.keymap, "ESC") != 9 && xkb_keymap_key_by_name(k.keymap, "AC01") != 38;
    if (!k.own_codes) return;
    // Compiled once: a virtual keyboard sends a keymap with every burst of keys it types.
    if (!k.standard) {
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        k.standard = xkb_keymap_new_from_names(k.context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    xkb_keymap* standard = k.standard;
    // Without the standard layout the table stays zero, so these keys have no PC key.
    if (!standard) return;
    // Keymap codes lie 8 above the evdev codes that index pc_key, here and in the inner loop.
    for (xkb_keycode_t code = 8; code < 256 + 8; ++code) {
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(k.keymap, code, 0, 0, &syms) < 1) continue;
        // Lower case on both sides lets a keymap that lists A at its first level still find the A
        // key.
        const xkb_keysym_t wanted = xkb_keysym_to_lower(syms[0]);
        // The search stops at the first match, so the lowest code wins when several PC keys carry
        // the same symbol.
        for (xkb_keycode_t pc = 9; pc < 256 + 8 && k.pc_key[code - 8] == 0; ++pc) {
            const xkb_keysym_t* pc_syms = nullptr;
            // The shifted level is searched too: a key whose first symbol is an exclamation mark
            // finds the 1 key, code 10, and stores 2.
            for (xkb_level_index_t level = 0; level < 2; ++level)
                if (xkb_keymap_key_get_syms_by_level(standard, pc, 0, level, &pc_syms) > 0 &&
                    xkb_keysym_to_lower(pc_syms[0]) == wanted) {
                    k.pc_key[code - 8] = static_cast<uint8_t>(pc - 8);
                    break;
                }
        }
    }
}

}  // namespace

// The new keymap and its state are built completely before the old ones are released, so when
// either fails the previous keymap stays in use.
bool keyboard_load_keymap(WaylandKeyboard& k, const char* text, size_t length) {
    if (!k.context) {
        k.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        // A keymap that does not parse is reported by the result; the library writes nothing.
        if (k.context) xkb_context_set_log_fn(k.context, [](xkb_context*, xkb_log_level, const char*, va_list) {});
    }
    if (!k.context || !text) return false;
    // The compositor's text may or may not count its closing NUL.
    while (length > 0 && text[length - 1] == '\0') --length;
    xkb_keymap* keymap =
        xkb_keymap_new_from_buffer(k.context, text, length, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    xkb_state* state = xkb_state_new(keymap);
    if (!state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    xkb_state_unref(k.state);
    xkb_keymap_unref(k.keymap);
    k.keymap = keymap;
    k.state = state;
    // Indexes belong to one keymap and must be looked up again for each new one.
    k.shift = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    k.control = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
    k.alt = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_ALT);
    k.level3 = xkb_keymap_mod_get_index(keymap, "Mod5");
    map_own_codes(k);
    // The compose table does not depend on the keymap and is kept once loaded. A later keymap just
    // abandons a half-typed sequence; if loading failed, the next keymap tries again.
    if (!k.compose_table) {
        k.compose_table = xkb_compose_table_new_from_locale(k.context, compose_locale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (k.compose_table) k.compose = xkb_compose_state_new(k.compose_table, XKB_COMPOSE_STATE_NO_FLAGS);
    } else if (k.compose) {
        xkb_compose_state_reset(k.compose);
    }
    return true;
}

// Ends with an empty record, so a repeated call finds nothing to release. The repeat settings and
// held keys are cleared as well.
void keyboard_free(WaylandKeyboard& k) {
    xkb_compose_state_unref(k.compose);
    xkb_compose_table_unref(k.compose_table);
    xkb_state_unref(k.state);
    xkb_keymap_unref(k.keymap);
    xkb_keymap_unref(k.standard);
    xkb_context_unref(k.context);
    k = WaylandKeyboard{};
}

void keyboard_set_modifiers(WaylandKeyboard& k, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    // The compositor has already worked out the modifiers, so they are set as masks and not
    // derived from key events. The group goes in as the locked layout.
    if (k.state) xkb_state_update_mask(k.state, depressed, latched, locked, 0, 0, group);
}

KeyPress keyboard_press(WaylandKeyboard& k, uint32_t key, uint16_t repeat, bool is_repeat) {
    KeyPress press{};
    // A code above 0xFFFF is looked up as 0 to keep it within range.
    const ScanInfo scan = scan_from_evdev(static_cast<int>(pc_key(k, key <= 0xFFFF ? key : 0)));
    press.down.scan = scan.scan;
    press.down.repeat = repeat;
    press.down.modifiers = scan.extended ? MOD_EXTENDED : 0;
    // Without a keymap the press still carries its scan code and repeat count, but no text or
    // modifiers.
    if (!k.state || key > 0xFFFF) return press;

    const xkb_keycode_t code = key + 8;
    xkb_layout_index_t layout = xkb_state_key_get_layout(k.state, code);
    if (layout == XKB_LAYOUT_INVALID) layout = 0;
    const xkb_keysym_t* syms = nullptr;
    const int levels = xkb_keymap_key_get_syms_by_level(k.keymap, code, layout, 0, &syms);
    // Taken without regard to Shift, so a and A report the same key; the text below uses keysym,
    // which follows the modifiers.
    const xkb_keysym_t first_level = levels > 0 ? syms[0] : XKB_KEY_NoSymbol;
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(k.state, code);

    // Repeats bypass composition, as a held dead key would otherwise combine with itself. A keysym
    // the composer ignores, such as Shift between an accent and its letter, leaves the sequence
    // standing.
    if (is_repeat || !k.compose || xkb_compose_state_feed(k.compose, keysym) != XKB_COMPOSE_FEED_ACCEPTED) {
        press.count = plain_text(k, code, press.chars);
    } else {
        switch (xkb_compose_state_get_status(k.compose)) {
            case XKB_COMPOSE_COMPOSING:  // a dead key or a step of a sequence: nothing yet
                break;
            case XKB_COMPOSE_COMPOSED: {
                char utf8[64];
                const int length = xkb_compose_state_get_utf8(k.compose, utf8, sizeof utf8);
                // The returned length is that of the full text even if it was cut to fit the
                // buffer, so it is limited to the 63 bytes that can be there.
                press.count =
                    decode_utf8(utf8, std::min<int>(length, sizeof utf8 - 1), press.chars, KEY_PRESS_MAX_CHARS);
                xkb_compose_state_reset(k.compose);
                break;
            }
            case XKB_COMPOSE_CANCELLED:  // a sequence that leads nowhere types nothing
                xkb_compose_state_reset(k.compose);
                break;
            case XKB_COMPOSE_NOTHING: press.count = plain_text(k, code, press.chars); break;
        }
    }
    press.count = desktop_key_text(keysym, press.chars, press.count, KEY_PRESS_MAX_CHARS);

    press.down.key = first_level;
    press.down.kind = keysym_kind(first_level);
    press.down.modifiers |= modifiers_of(k);
    // Set for exactly one character that fits a byte: é is 0xE9 and fits, while € at 0x20AC gives
    // 0.
    press.down.produced = press.count == 1 && press.chars[0] <= 0xFF ? static_cast<uint8_t>(press.chars[0]) : 0;
    press.down.base = keysym_base_char(first_level);
    return press;
}

// Each key has one bit in held: key 30 is bit 6 of byte 3. Call it for presses and releases alike,
// as it also starts and stops the repeat. Keys from 256 up are not tracked.
void keyboard_note_key(WaylandKeyboard& k, uint32_t key, bool down, int64_t now_ms, uint32_t event_ms) {
    if (key >= 256) return;
    const auto bit = static_cast<uint8_t>(1u << (key & 7));
    if (down) k.held[key >> 3] |= bit;
    else k.held[key >> 3] &= static_cast<uint8_t>(~bit);
    k.held_changed = true;
    if (!down) {
        // Releasing some other key leaves the running repeat alone.
        if (key == k.repeat_key) k.repeat_key = 0;
        return;
    }
    const bool repeats = k.keymap && xkb_keymap_key_repeats(k.keymap, key + 8);
    if (repeats && k.repeat_rate > 0) {
        // The latest repeating key takes over from the previous one. Its next repeat is timed by
        // the local clock, while event_ms keeps the compositor's time of the press for
        // keyboard_repeats_owed.
        k.repeat_key = key;
        k.next_repeat_ms = now_ms + std::max(k.repeat_delay_ms, 0);
        k.repeat_pressed_at = event_ms;
        k.repeats_done = 0;
    } else {
        k.repeat_key = 0;
    }
}

void keyboard_release_all(WaylandKeyboard& k) {
    std::memset(k.held, 0, sizeof k.held);
    k.held_changed = true;
    k.repeat_key = 0;
}

uint16_t keyboard_repeats_due(WaylandKeyboard& k, int64_t now_ms) {
    if (k.repeat_key == 0 || k.repeat_rate <= 0 || now_ms < k.next_repeat_ms) return 0;
    // With an interval of 40 ms, the next repeat at 1000 and the time now 1090, three are due
    // (1000, 1040, 1080) and the next falls at 1120. Stepping by whole intervals keeps late calls
    // from shifting the rhythm.
    const int64_t due = 1 + (now_ms - k.next_repeat_ms) / repeat_interval_ms(k);
    k.next_repeat_ms += due * repeat_interval_ms(k);
    k.repeats_done += due;
    return static_cast<uint16_t>(std::min<int64_t>(due, 0xFFFF));
}

uint16_t keyboard_repeats_owed(WaylandKeyboard& k, uint32_t key, uint32_t event_ms) {
    if (k.repeat_key == 0 || key != k.repeat_key || k.repeat_rate <= 0) return 0;
    // Unsigned subtraction survives the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const int64_t held = static_cast<uint32_t>(event_ms - k.repeat_pressed_at);  // the clock wraps
    const int64_t delay = std::max(k.repeat_delay_ms, 0);
    // With a delay of 600 ms and an interval of 40, a key held for 700 ms earns 1 + 100 / 40 = 3
    // repeats. If one was already delivered, two are owed.
    const int64_t total = held < delay ? 0 : 1 + (held - delay) / repeat_interval_ms(k);
    const int64_t owed = std::max<int64_t>(total - k.repeats_done, 0);
    k.repeats_done += owed;
    return static_cast<uint16_t>(std::min<int64_t>(owed, 0xFFFF));
}

int32_t keyboard_event_scan(const WaylandKeyboard& k, uint32_t key) {
    return event_scan_from_evdev(static_cast<int>(pc_key(k, key <= 0xFFFF ? key : 0)));
}

// The caller's array must hold 128 bytes, indexed by scan code. Keys that differ only in the
// extended flag share an entry, which is set while either is held.
void keyboard_key_down(const WaylandKeyboard& k, uint8_t* key_down) {
    uint8_t down[128] = {};
    for (int code = 0; code < 256; ++code)
        if ((k.held[code >> 3] >> (code & 7)) & 1)
            down[scan_from_evdev(static_cast<int>(pc_key(k, static_cast<uint32_t>(code)))).scan & 0x7F] = 1;
    down[0] = 0;  // keys without a scan code
    std::memcpy(key_down, down, sizeof down);
}

}  // namespace pscreen
