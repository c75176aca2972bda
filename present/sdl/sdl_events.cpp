// SDL events: keys, text, the pointer, focus, size, exposure and close requests.
#include "present/sdl/sdl_events.h"

#include <cstring>

#include "input/key_press.h"
#include "input/key_translate.h"
#include "present/damage.h"
#include "present/sdl/sdl_keys.h"
#include "present/sdl/sdl_window.h"
#include "present/sdl/window_data_sdl.h"
#include "present/window_system.h"
#include "screen/graphics_context.h"
#include "screen/key_events.h"
#include "screen/presentation.h"
#include "screen/ticks.h"

namespace pscreen {

namespace {

constexpr int MAX_CHARS = 8;

void note_key_state(uint8_t scan, bool down) {
    GraphicsContext* ctx = current_context;
    if (ctx && ctx->key_down && scan != 0 && scan < 128) ctx->key_down[scan] = down ? 1 : 0;
}

// The text SDL sends for a key comes as the event right after it: taken with the key, so that the
// key-down and its characters reach the translation together.
const char* following_text(SDL_Event& next) {
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != SDL_TEXTINPUT)
        return nullptr;
    if (SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) != 1) return nullptr;
    return next.text.text;
}

void key_press(const SDL_KeyboardEvent& key) {
    const SdlKey k = sdl_key(key.keysym.scancode);
    note_key_state(k.scan, true);
    // A press or, with the key held, SDL's repeat of it; before its codes are queued.
    if (const int32_t scan = sdl_event_scan(key.keysym.scancode)) key_event_down(scan, ticks_ms());
    SDL_Event next;
    const char* text = following_text(next);
    const SDL_Keycode layout_key = SDL_GetKeyFromScancode(key.keysym.scancode);
    KeyModifiers modifiers = sdl_modifiers(key.keysym.mod);
    char32_t chars[MAX_CHARS];
    const int count = sdl_key_text(layout_key, modifiers, text, chars, MAX_CHARS);
    KeyDownEvent down{};
    down.key = static_cast<uint32_t>(layout_key);
    down.kind = k.kind;
    down.scan = k.scan;
    down.repeat = 1;
    down.base = k.base ? k.base : sdl_base_char(layout_key);
    modifiers = sdl_altgr_modifiers(modifiers, down.base, chars, count);
    down.modifiers = modifiers | (k.extended ? MOD_EXTENDED : 0);
    down.produced = count == 1 && chars[0] <= 0xFF ? static_cast<uint8_t>(chars[0]) : 0;
    if (deliver_key_press(down, chars, count, window_state.focused.load(std::memory_order_relaxed))) sdl_switch();
}

// Text that no key announced (a composed character after its dead key): queued unless typed with
// Alt held and Ctrl not.
void text_alone(const SDL_TextInputEvent& text) {
    const KeyModifiers m = sdl_modifiers(static_cast<uint16_t>(SDL_GetModState()));
    if ((m & MOD_ALT) && !(m & MOD_CTRL)) return;
    char32_t chars[MAX_CHARS];
    const int count = sdl_key_text(SDLK_UNKNOWN, 0, text.text, chars, MAX_CHARS);
    for (int i = 0; i < count; ++i) on_character(unicode_to_cp437(chars[i]), 1);
}

void pointer_at(int32_t x, int32_t y, bool in_window) {
    sdl_window_to_pixels(x, y, &sdl.pointer_x, &sdl.pointer_y);
    window_on_pointer_move(sdl_picture_rect(), sdl.pointer_x, sdl.pointer_y, in_window);
}

void pointer_button(const SDL_MouseButtonEvent& b) {
    pointer_at(b.x, b.y, true);
    const bool pressed = b.state == SDL_PRESSED;
    switch (b.button) {
        case SDL_BUTTON_LEFT: window_on_pointer_button(POINTER_LEFT, pressed); break;
        case SDL_BUTTON_MIDDLE: window_on_pointer_button(POINTER_MIDDLE, pressed); break;
        case SDL_BUTTON_RIGHT: window_on_pointer_button(POINTER_RIGHT, pressed); break;
        default: break;
    }
}

void wheel(const SDL_MouseWheelEvent& w) {
    const int32_t notches = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
    if (notches != 0) window_on_pointer_wheel(notches);
}

void window_event(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: window_on_activate(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: window_on_activate(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL makes a new surface for the new size; the picture is placed anew in it.
            sdl.surface = nullptr;
            damage_repaint_all();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (sdl.surface) SDL_UpdateWindowSurface(sdl.window);
            sdl_place_with_frame();
            break;
        case SDL_WINDOWEVENT_MOVED: sdl_place_with_frame(); break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            // A maximise asks for full screen, as on the native rows.
            if (!sdl.fullscreen) {
                sdl.maximized = true;
                sdl_switch();
            }
            break;
        case SDL_WINDOWEVENT_LEAVE:
            window_on_pointer_move(sdl_picture_rect(), sdl.pointer_x, sdl.pointer_y, false);
            break;
        case SDL_WINDOWEVENT_CLOSE: on_close_request(); break;
        default: break;
    }
}

}  // namespace

void sdl_handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            if (event.key.windowID == sdl.window_id) key_press(event.key);
            break;
        case SDL_KEYUP:
            note_key_state(sdl_key(event.key.keysym.scancode).scan, false);
            if (const int32_t scan = sdl_event_scan(event.key.keysym.scancode)) key_event_up(scan, ticks_ms());
            break;
        case SDL_TEXTINPUT: text_alone(event.text); break;
        case SDL_MOUSEMOTION:
            if (window_state.pointer.captured) window_on_pointer_motion(event.motion.xrel, event.motion.yrel);
            else pointer_at(event.motion.x, event.motion.y, true);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: pointer_button(event.button); break;
        case SDL_MOUSEWHEEL: wheel(event.wheel); break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID == sdl.window_id) window_event(event.window);
            break;
        // Only the display going away sends it (no signal handlers, no quit at the last close):
        // the program ends as it would by a close request.
        case SDL_QUIT: on_close_request(); break;
        default: break;
    }
}

void sdl_handle_events() {
    SDL_Event event;
    while (sdl.window && SDL_PollEvent(&event)) sdl_handle_event(event);
}

}  // namespace pscreen
