// Key presses of X11 and Wayland; see key_press.h.
#include "input/key_press.h"

namespace pscreen {

// Sends the key-down before the text, so an extended code it queues precedes the characters.
bool deliver_key_press(const KeyDownEvent& down, const char32_t* chars, int count, bool active) {
    const bool alt_without_ctrl = (down.modifiers & MOD_ALT) && !(down.modifiers & MOD_CTRL);
    if (alt_without_ctrl || down.kind == KeyKind::f10) {
        if (on_system_key_down(down, active) == SystemKeyResult::switch_request) return true;
    } else {
        on_key_down(down);
    }
    // F10 without Alt still gets here, as does text typed with Ctrl and Alt together.
    if (!alt_without_ctrl)
        for (int i = 0; i < count; ++i) on_character(unicode_to_cp437(chars[i]), down.repeat);
    return false;
}

}  // namespace pscreen
