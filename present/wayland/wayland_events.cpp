// Events of the Wayland window's keyboard, and the tick's event handling: what the compositor has
// sent is read without waiting and dispatched; keys become key codes, focus changes activation.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "input/key_press.h"
#include "present/wayland/window_data_wayland.h"
#include "present/wayland/wayland_events.h"
#include "present/wayland/wayland_connection.h"
#include "present/wayland/wayland_present.h"
#include "present/window_system.h"
#include "screen/key_events.h"
#include "screen/ticks.h"

namespace pscreen {

namespace {

// A key's events stand for a burst of at most this many repeats; the codes count them all.
constexpr uint16_t MAX_EVENTS_PER_PRESS = 64;

void press(uint32_t key, uint16_t repeat, bool is_repeat) {
    WaylandWindowData& w = wayland;
    const int32_t scan = keyboard_event_scan(w.keys, key);
    for (uint16_t i = 0; i < repeat && i < MAX_EVENTS_PER_PRESS; ++i) key_event_down(scan, ticks_ms());
    const KeyPress p = keyboard_press(w.keys, key, repeat, is_repeat);
    const bool active = window_state.focused.load(std::memory_order_relaxed);
    // A held Alt+Enter switches once, not once per repeat.
    if (deliver_key_press(p.down, p.chars, p.count, active) && !is_repeat) w.switch_requested = true;
}

void keyboard_keymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            (void)keyboard_load_keymap(wayland.keys, static_cast<const char*>(text), size);
            munmap(text, size);
        }
    }
    close(fd);
}

void keyboard_enter(void*, wl_keyboard*, uint32_t, wl_surface* surface, wl_array* keys) {
    WaylandWindowData& w = wayland;
    if (!surface || surface != w.surface) return;
    keyboard_release_all(w.keys);
    const auto* key = static_cast<const uint32_t*>(keys->data);
    for (size_t i = 0; i < keys->size / sizeof *key; ++i) keyboard_note_key(w.keys, key[i], true, wayland_now_ms(), 0);
    w.keys.repeat_key = 0;  // keys already held when the focus came do not repeat here
    w.has_focus = true;
    window_on_activate(true);
}

void keyboard_leave(void*, wl_keyboard*, uint32_t, wl_surface*) {
    WaylandWindowData& w = wayland;
    keyboard_release_all(w.keys);
    if (!w.has_focus) return;
    w.has_focus = false;
    window_on_activate(false);
}

void keyboard_key(void*, wl_keyboard*, uint32_t, uint32_t time, uint32_t key, uint32_t state) {
    WaylandWindowData& w = wayland;
    if (!w.has_focus) return;
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    // A thread that fell behind sees press and release together; the repeats between them by the
    // compositor's clock still count.
    if (!down)
        if (const uint16_t owed = keyboard_repeats_owed(w.keys, key, time); owed > 0) press(key, owed, true);
    keyboard_note_key(w.keys, key, down, wayland_now_ms(), time);
    if (down) press(key, 1, false);
    else key_event_up(keyboard_event_scan(w.keys, key), ticks_ms());
}

void keyboard_modifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                        uint32_t group) {
    keyboard_set_modifiers(wayland.keys, depressed, latched, locked, group);
}

void keyboard_repeat_info(void*, wl_keyboard*, int32_t rate, int32_t delay) {
    wayland.keys.repeat_rate = rate > 0 ? rate : 0;
    wayland.keys.repeat_delay_ms = delay > 0 ? delay : 0;
}

const wl_keyboard_listener KEYBOARD_LISTENER = {
    .keymap = keyboard_keymap,
    .enter = keyboard_enter,
    .leave = keyboard_leave,
    .key = keyboard_key,
    .modifiers = keyboard_modifiers,
    .repeat_info = keyboard_repeat_info,
};

// Reads whatever has arrived without waiting and dispatches it; false once the connection broke.
bool dispatch_pending_events() {
    wl_display* d = wayland.display;
    while (wl_display_prepare_read(d) != 0)
        if (wl_display_dispatch_pending(d) < 0) return false;
    (void)wl_display_flush(d);
    pollfd fd{wl_display_get_fd(d), POLLIN, 0};
    if (poll(&fd, 1, 0) > 0) {
        if (wl_display_read_events(d) < 0) return false;
    } else {
        wl_display_cancel_read(d);
    }
    return wl_display_dispatch_pending(d) >= 0;
}

}  // namespace

void wayland_wait_events(int32_t timeout_ms) {
    WaylandWindowData& w = wayland;
    wl_display* d = w.display;
    const bool connected = d && !w.lost;
    // Events already queued are for the handling that follows; nothing is dispatched here, outside
    // the lock. A broken connection wakes the poll at once.
    if (connected && wl_display_prepare_read(d) != 0) return;
    if (connected) {
        (void)wl_display_flush(d);
        // While the compositor has not asked for the next frame nothing can be presented: the wait
        // lasts until it speaks (a frame callback, a released buffer, input) or a request arrives.
        if (w.frame && timeout_ms < IDLE_WAIT_MS) timeout_ms = IDLE_WAIT_MS;
        // The auto-repeat is this side's clock, not an event.
        if (w.keys.repeat_key != 0 && w.has_focus)
            timeout_ms =
                static_cast<int32_t>(std::clamp<int64_t>(w.keys.next_repeat_ms - wayland_now_ms(), 0, timeout_ms));
    }
    pollfd fds[2] = {{w.wake_fd, POLLIN, 0}, {connected ? wl_display_get_fd(d) : -1, POLLIN, 0}};
    const int ready = poll(fds, 2, timeout_ms);  // a negative descriptor is left out
    if (connected) {
        if (ready > 0 && fds[1].revents != 0) {
            if (wl_display_read_events(d) < 0) w.lost = true;
        } else {
            wl_display_cancel_read(d);
        }
    }
    if (ready > 0 && (fds[0].revents & POLLIN)) {
        uint64_t count;
        (void)!read(w.wake_fd, &count, sizeof count);
    }
}

void wayland_wake() {
    const uint64_t one = 1;
    if (wayland.wake_fd >= 0) (void)!write(wayland.wake_fd, &one, sizeof one);
}

void wayland_attach_keyboard(wl_keyboard* keyboard) { wl_keyboard_add_listener(keyboard, &KEYBOARD_LISTENER, nullptr); }

bool wayland_note_loss() {
    WaylandWindowData& w = wayland;
    if (!w.lost) return false;
    // Without a compositor the program could never be told to end: make it end normally.
    if (!w.close_queued) key_push(KEY_WINDOW_CLOSE);
    w.close_queued = true;
    return true;
}

void wayland_handle_events() {
    WaylandWindowData& w = wayland;
    if (!w.display || w.lost) {
        // Told here, not at the next present: with nothing to draw the thread would first idle.
        wayland_note_loss();
        return;
    }
    if (!dispatch_pending_events() || wl_display_get_error(w.display) != 0) {
        w.lost = true;
        wayland_note_loss();
        return;
    }
    if (w.keys.repeat_key != 0 && w.has_focus) {
        const uint16_t repeats = keyboard_repeats_due(w.keys, wayland_now_ms());
        if (repeats > 0) press(w.keys.repeat_key, repeats, true);
    }
    if (std::exchange(w.switch_requested, false)) window_on_switch_request();
    // Not left to the next present, which may be a while away when nothing is drawn.
    wayland_refresh_key_down();
}

}  // namespace pscreen
