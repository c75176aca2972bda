// Gamepads reduced to the standard layout of pscreen/pad.h, from what each platform's device
// reports: Linux event devices (the kernel's gamepad codes and axis ranges), XInput's state, and
// the browser Gamepad API's standard mapping. Pure: no device is touched, so the mappings are
// tested on recorded event streams.
#pragma once

#include <cstdint>

#include "pscreen/pad.h"

namespace pscreen {

// A stick inside this radius (of 1) reads as centred; outside, the rest is stretched to 0..1.
inline constexpr float PAD_DEAD_ZONE = 0.2f;

// Applies the radial dead zone to a stick's two axes, clamping each to -1..1.
void pad_dead_zone(float& x, float& y);

// --- Linux event devices ---
inline constexpr int EVDEV_ABS_AXES = 0x40;
// The kernel's codes the mapping reads (linux/input-event-codes.h).
inline constexpr uint16_t EVDEV_EV_KEY = 0x01;
inline constexpr uint16_t EVDEV_EV_ABS = 0x03;

struct EvdevAxisRange {
    bool present;
    int32_t minimum;
    int32_t maximum;
};

// What the device said of itself when opened: its axes' ranges, and whether its north and west
// buttons are the other way round (the Xbox pads' kernel driver reports X as BTN_X, which is
// BTN_NORTH, and Y as BTN_WEST).
struct EvdevPadLayout {
    EvdevAxisRange axes[EVDEV_ABS_AXES];
    bool north_is_x;
};

// The device's state as its events left it.
struct EvdevPadInput {
    int32_t axes[EVDEV_ABS_AXES];  // raw values
    uint32_t buttons;              // PSCREEN_PAD_* bits from key events
    bool left_trigger_button;      // BTN_TL2, BTN_TR2 held (pads without analog triggers)
    bool right_trigger_button;
};

// The layout of a device of this vendor and product over this bus (the kernel's input_id).
bool evdev_north_is_x(uint16_t bus, uint16_t vendor);
// One event (type, code, value) into the state; events of other types are ignored.
void evdev_pad_event(EvdevPadInput& input, const EvdevPadLayout& layout, uint16_t type, uint16_t code, int32_t value);
// The standard reading of the state: buttons, sticks with their dead zone, triggers.
void evdev_pad_read(const EvdevPadInput& input, const EvdevPadLayout& layout, PscreenPad& pad);
// The PSCREEN_PAD_* bit of a key code of the layout (0 for keys the layout does not name).
uint32_t evdev_pad_button(uint16_t code, const EvdevPadLayout& layout);

// --- XInput (Windows) ---
// XINPUT_GAMEPAD as XInputGetState fills it, without the Windows header.
struct XInputPadState {
    uint16_t buttons;
    uint8_t left_trigger;
    uint8_t right_trigger;
    int16_t left_x;  // up positive, as XInput has it
    int16_t left_y;
    int16_t right_x;
    int16_t right_y;
};
void xinput_pad_read(const XInputPadState& state, PscreenPad& pad);

// --- SDL2's game controller API ---
// A controller's state as SDL_GameControllerGetButton and SDL_GameControllerGetAxis give it,
// without SDL's header: buttons indexed as SDL_GameControllerButton (A B X Y by place, back,
// guide, start, the stick buttons, shoulders, the d-pad up down left right), axes as
// SDL_GameControllerAxis (the sticks -32768..32767 with down positive, the triggers 0..32767).
inline constexpr int SDL_PAD_BUTTONS = 15;
inline constexpr int SDL_PAD_AXES = 6;
struct SdlPadState {
    uint8_t buttons[SDL_PAD_BUTTONS];  // nonzero: held
    int16_t axes[SDL_PAD_AXES];
};
void sdl_pad_read(const SdlPadState& state, PscreenPad& pad);

// --- The browser's Gamepad API, standard mapping ---
inline constexpr int STANDARD_PAD_BUTTONS = 17;
inline constexpr int STANDARD_PAD_AXES = 4;
// buttons: each button's value (0..1; pressed at 0.5 or more for the digital ones), axes: the
// four stick axes as the API gives them; counts as the pad reports them (fewer are 0).
void standard_pad_read(const float* buttons, int button_count, const float* axes, int axis_count, PscreenPad& pad);

}  // namespace pscreen
