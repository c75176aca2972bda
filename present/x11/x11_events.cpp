// X events of the window: focus, repaint, close requests, maximise requests, keys and the pointer.

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "input/evdev_keys.h"
#include "input/key_press.h"
#include "input/key_translate.h"
#include "screen/frame_stats.h"
#include "screen/key_events.h"
#include "screen/presentation.h"
#include "screen/ticks.h"
#include "present/window_system.h"
#include "present/x11/window_data_x11.h"
#include "present/x11/x11_events.h"
#include "present/x11/x11_capture.h"
#include "present/x11/x11_connection.h"
#include "present/x11/x11_image.h"
#include "present/x11/x11_key_state.h"
#include "present/x11/x11_present.h"
#include "present/x11/x11_saver.h"

namespace pscreen {

namespace {

constexpr int MAX_CHARS = 16;

struct KeyText {
    char32_t chars[MAX_CHARS];
    int count;
    KeySym keysym;
};

// Text of an unfiltered key press: through the input method, so dead keys compose.
KeyText lookup_text(XKeyEvent* event) {
    KeyText text{};
    char buffer[64];
    int length = 0;
    if (x11.input_context) {
        Status status = 0;
        length = Xutf8LookupString(x11.input_context, event, buffer, sizeof buffer, &text.keysym, &status);
        if (status != XLookupChars && status != XLookupBoth) length = 0;
        if (status != XLookupKeySym && status != XLookupBoth) text.keysym = NoSymbol;
        text.count = decode_utf8(buffer, length, text.chars, MAX_CHARS);
    } else {
        // Without an input method the text is Latin-1.
        length = XLookupString(event, buffer, sizeof buffer, &text.keysym, nullptr);
        for (int i = 0; i < length && i < MAX_CHARS; ++i)
            text.chars[text.count++] = static_cast<unsigned char>(buffer[i]);
    }
    text.count = desktop_key_text(static_cast<uint32_t>(text.keysym), text.chars, text.count, MAX_CHARS);
    return text;
}

KeyModifiers modifiers_of(unsigned int state) {
    KeyModifiers m = 0;
    if (state & ShiftMask) m |= MOD_SHIFT;
    if (state & ControlMask) m |= MOD_LEFT_CTRL;
    if (state & Mod1Mask) m |= MOD_LEFT_ALT;
    if (state & x11.level3_mask) m |= MOD_LEFT_CTRL | MOD_RIGHT_ALT;  // AltGr, as the PC reports it
    return m;
}

bool alt_without_ctrl(KeyModifiers m) { return (m & MOD_ALT) && !(m & MOD_CTRL); }

void queue_characters(const KeyText& text) {
    for (int i = 0; i < text.count; ++i) on_character(unicode_to_cp437(text.chars[i]), 1);
}

// A switch between window and full screen; true when it rebuilt the window.
bool switched() {
    const uint32_t before = x11.generation;
    window_on_switch_request();
    return x11.generation != before;
}

// Returns true when the key caused a switch, which rebuilt the window.
bool key_press(XEvent& event, bool filtered) {
    XKeyEvent& key = event.xkey;
    const KeyModifiers modifiers = modifiers_of(key.state);
    if (key.keycode == 0) {
        // The composed character of a dead-key sequence, after its key press was filtered.
        if (!filtered && !alt_without_ctrl(modifiers)) queue_characters(lookup_text(&key));
        return false;
    }
    const ScanInfo scan = scan_from_evdev(static_cast<int>(key.keycode) - 8);
    const unsigned group = XkbGroupForCoreState(key.state);
    const KeySym first_level = XkbKeycodeToKeysym(x11.display, static_cast<X11KeyCode>(key.keycode), group, 0);
    KeyText text{};
    if (!filtered) text = lookup_text(&key);

    KeyDownEvent down{};
    down.key = static_cast<uint32_t>(first_level);
    down.kind = keysym_kind(static_cast<uint32_t>(first_level));
    down.scan = scan.scan;
    down.repeat = 1;
    down.modifiers = modifiers | (scan.extended ? MOD_EXTENDED : 0);
    // A filtered press is a dead key or part of a composition: it produces nothing itself.
    down.produced = text.count == 1 && text.chars[0] <= 0xFF ? static_cast<uint8_t>(text.chars[0]) : 0;
    down.base = keysym_base_char(static_cast<uint32_t>(first_level));

    if (deliver_key_press(down, text.chars, text.count, window_state.focused.load(std::memory_order_relaxed)))
        return switched();
    return false;
}

void note_key_state(unsigned int keycode, bool down) {
    if (keycode == 0 || keycode > 255) return;  // 0: text the input method made, no key
    const char bit = static_cast<char>(1 << (keycode & 7));
    if (down) x11.keys_pressed[keycode >> 3] |= bit;
    else x11.keys_pressed[keycode >> 3] &= static_cast<char>(~bit);
    x11.keys_changed = true;
}

// The key's press, repeat or release for the key events, before its translation queues a code.
// Repeats come as presses alone (detectable auto-repeat); where the server cannot do that, a
// repeat's release is followed at once by a press of the same key and time, and is left out.
void key_event(const XKeyEvent& key, bool down) {
    if (key.keycode == 0 || key.keycode > 255) return;  // 0: text the input method made, no key
    const int32_t scan = event_scan_from_evdev(static_cast<int>(key.keycode) - 8);
    if (down) {
        key_event_down(scan, ticks_ms());
        return;
    }
    if (!x11.detectable_repeat && XEventsQueued(x11.display, QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(x11.display, &next);
        if (next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time) return;
    }
    key_event_up(scan, ticks_ms());
}

void focus_change(bool gained) {
    if (x11.input_context) {
        if (gained) XSetICFocus(x11.input_context);
        else XUnsetICFocus(x11.input_context);
    }
    if (gained == x11.has_focus) return;
    x11.has_focus = gained;
    // Keys released elsewhere send no release here; the next KeymapNotify tells what is held.
    std::memset(x11.keys_pressed, 0, sizeof x11.keys_pressed);
    window_on_activate(gained);
}

// A manager's maximise of the window asks for full screen; only the change to maximised counts.
bool maximise_request() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool maximized = false;
    if (XGetWindowProperty(x11.display, x11.window, x11.atoms.net_wm_state, 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            if (atoms[i] == x11.atoms.net_wm_state_maximized_vert || atoms[i] == x11.atoms.net_wm_state_maximized_horz)
                maximized = true;
    }
    if (data) XFree(data);
    const bool request = maximized && !x11.maximized && !x11.fullscreen;
    x11.maximized = maximized;
    return request;
}

// Events that arrive for no window of ours: the keyboard map changed, or the keys held at a focus
// change. True when the event was one of them.
bool keyboard_map_event(XEvent& event) {
    if (event.type == MappingNotify) {
        // A new layout or modifier map: AltGr may have moved to another modifier bit.
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request == MappingModifier) x11.level3_mask = level3_modifier(x11.display);
        return true;
    }
    if (event.type == KeymapNotify) {
        // Sent right after the focus arrives: the keys held at that moment.
        std::memcpy(x11.keys_pressed, event.xkeymap.key_vector, sizeof x11.keys_pressed);
        x11.keys_changed = true;
        return true;
    }
    return false;
}

// The window's new size (the user's or the manager's): the picture is shown anew at the largest
// size the scale rules allow in it, centred on black.
void size_change(const XConfigureEvent& configure) {
    const int32_t w = configure.width, h = configure.height;
    if (w == x11.window_width && h == x11.window_height) return;
    const int32_t x = x11.origin_x, y = x11.origin_y, pw = x11.picture_width, ph = x11.picture_height;
    x11_fit_picture(w, h);
    // A picture put at the old place or size before this news arrived would stay there.
    if (x != x11.origin_x || y != x11.origin_y || pw != x11.picture_width || ph != x11.picture_height)
        XClearWindow(x11.display, x11.window);
    mark_all_dirty();
}

// X numbers the buttons 1 left, 2 middle, 3 right; 4 and 5 are the wheel's notches away from and
// towards the user.
void pointer_button(const XButtonEvent& b, bool pressed) {
    window_on_pointer_move(x11_picture_rect(), b.x, b.y, b.same_screen);
    switch (b.button) {
        case Button1: window_on_pointer_button(POINTER_LEFT, pressed); break;
        case Button2: window_on_pointer_button(POINTER_MIDDLE, pressed); break;
        case Button3: window_on_pointer_button(POINTER_RIGHT, pressed); break;
        case Button4:
            if (pressed) window_on_pointer_wheel(1);
            break;
        case Button5:
            if (pressed) window_on_pointer_wheel(-1);
            break;
        default: break;
    }
}

// One event of the window; true when it rebuilt the window, which ends this round of events.
bool window_event(XEvent& event, bool filtered) {
    switch (event.type) {
        case KeyPress:
        case KeyRelease:
            note_key_state(event.xkey.keycode, event.type == KeyPress);
            key_event(event.xkey, event.type == KeyPress);
            return event.type == KeyPress && key_press(event, filtered);
        case Expose: window_on_paint(); return false;
        case FocusIn:
        case FocusOut:
            if (event.xfocus.detail != NotifyInferior) focus_change(event.type == FocusIn);
            return false;
        case MotionNotify:
            if (x11_capture_motion(event.xmotion.x, event.xmotion.y)) return false;
            window_on_pointer_move(x11_picture_rect(), event.xmotion.x, event.xmotion.y, event.xmotion.same_screen);
            return false;
        case ButtonPress:
        case ButtonRelease: pointer_button(event.xbutton, event.type == ButtonPress); return false;
        case EnterNotify:
        case LeaveNotify:
            // Crossings of a grab (a manager's click to focus) do not move the pointer.
            if (event.xcrossing.mode == NotifyNormal)
                window_on_pointer_move(x11_picture_rect(), event.xcrossing.x, event.xcrossing.y,
                                       event.type == EnterNotify);
            return false;
        case ClientMessage:
            if (event.xclient.message_type == x11.atoms.wm_protocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == x11.atoms.wm_delete_window)
                on_close_request();
            return false;
        case PropertyNotify: return event.xproperty.atom == x11.atoms.net_wm_state && maximise_request() && switched();
        case ConfigureNotify: size_change(event.xconfigure); return false;
        case DestroyNotify: x11_errors.window_gone.store(true); return false;
        default: return false;
    }
}

void handle_events() {
    Display* d = x11.display;
    if (!d || x11.lost) return;
    XEvent event;
    // One read of what has arrived; what arrives while these are handled wakes the next wait.
    XPending(d);
    while (!x11_errors.io_error.load() && XEventsQueued(d, QueuedAlready) > 0) {
        XNextEvent(d, &event);
        // The input method may rewrite a key press it swallows; its scan code is taken from before.
        const bool key_event = event.type == KeyPress || event.type == KeyRelease;
        const unsigned int keycode = key_event ? event.xkey.keycode : 0;
        const bool filtered = XFilterEvent(&event, None) == True;
        if (key_event) event.xkey.keycode = keycode;
        if (x11_present_event(event) || x11_capture_event(event) || keyboard_map_event(event) ||
            event.xany.window != x11.window)
            continue;
        if (event.type == x11.shm_completion) {
            x11_note_completion(event);
            continue;
        }
        if (window_event(event, filtered)) return;  // the window was rebuilt
    }
    if (x11_errors.io_error.load() || x11_errors.window_gone.load()) x11.lost = true;
}

}  // namespace

void x11_handle_events() {
    if (!x11_unless_lost(handle_events)) x11.lost = true;
    // Not left to the next present, which may be a while away when nothing is drawn.
    x11_refresh_key_down();
    // The program is told at once, not at the next present, which may be a while away.
    x11_note_loss();
}

void x11_wait_events(int32_t timeout_ms) {
    Display* d = x11.display;
    bool ready = false;
    // Requests made while events were handled are sent first. Events already read from the
    // socket would not wake the poll (the event handling has taken all it read, but requests
    // after it may have read more); a lost connection would wake it at once.
    // A wait without limit first takes in whatever the library has read but not yet queued, so
    // that nothing already read can be left waiting behind a poll that never ends.
    const bool usable = d && !x11.lost && x11_unless_lost([d, &ready, timeout_ms] {
                            XFlush(d);
                            ready = XEventsQueued(d, timeout_ms < 0 ? QueuedAfterReading : QueuedAlready) > 0;
                        });
    if (!usable) {
        // A connection found broken just now is told to the program by the event handling that
        // follows, at once. Once told, the wait is for the wake alone, which the stop gives: a
        // plain sleep would hold the program's close up for up to an idle wait (a second).
        if (!x11.close_queued) return;
        pollfd wake{x11.wake_fd, POLLIN, 0};
        if (x11.wake_fd < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms < 0 ? IDLE_WAIT_MS : timeout_ms));
        else if (poll(&wake, 1, timeout_ms) > 0 && (wake.revents & POLLIN)) {
            uint64_t count;
            (void)!read(x11.wake_fd, &count, sizeof count);
        }
        return;
    }
    if (ready) return;
    // The present step after the wait resets the saver's idle timer when it is due.
    timeout_ms = x11_saver_wait_limit(timeout_ms);
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {x11.wake_fd, POLLIN, 0}};
    if (poll(fds, x11.wake_fd >= 0 ? 2 : 1, timeout_ms) > 0 && (fds[1].revents & POLLIN)) {
        uint64_t count;
        (void)!read(x11.wake_fd, &count, sizeof count);
    }
}

void x11_wake() {
    // A timer rather than at once: the program usually goes on drawing right after the lines it
    // marked, and a present started now would hold each of those operations up. A finished frame
    // (a flip) is drawn, and every moment it waits is a moment later on the screen.
    itimerspec delay{};
    delay.it_value.tv_nsec = frame_waiting() ? 1 : WAKE_DELAY_MS * 1000000L;
    if (x11.wake_fd >= 0) timerfd_settime(x11.wake_fd, 0, &delay, nullptr);
}

}  // namespace pscreen
