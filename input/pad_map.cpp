// The gamepad mappings; see pad_map.h.
#include "input/pad_map.h"

#include <algorithm>
#include <cmath>

namespace pscreen {

namespace {

// Kernel codes (linux/input-event-codes.h).
enum : uint16_t {
    // The ABS_ values double as indices into the axes arrays of the input and the layout, the
    // largest used being 0x11.
    ABS_X = 0x00,
    ABS_Y = 0x01,
    ABS_Z = 0x02,
    ABS_RX = 0x03,
    ABS_RY = 0x04,
    ABS_RZ = 0x05,
    ABS_HAT0X = 0x10,
    ABS_HAT0Y = 0x11,
    ABS_GAS = 0x09,
    ABS_BRAKE = 0x0a,
    BTN_SOUTH = 0x130,
    BTN_EAST = 0x131,
    BTN_NORTH = 0x133,
    BTN_WEST = 0x134,
    BTN_TL = 0x136,
    BTN_TR = 0x137,
    BTN_TL2 = 0x138,
    BTN_TR2 = 0x139,
    BTN_SELECT = 0x13a,
    BTN_START = 0x13b,
    BTN_MODE = 0x13c,
    BTN_THUMBL = 0x13d,
    BTN_THUMBR = 0x13e,
    BTN_DPAD_UP = 0x220,
    BTN_DPAD_DOWN = 0x221,
    BTN_DPAD_LEFT = 0x222,
    BTN_DPAD_RIGHT = 0x223,
};
constexpr uint16_t BUS_USB = 0x03;
constexpr uint16_t MICROSOFT = 0x045e;

// A NaN passes through std::clamp unchanged, so floats from outside must be filtered before they
// get here, as standard_pad_read does.
float clamp_unit(float v) { return std::clamp(v, -1.0f, 1.0f); }

// A raw value as -1..1 across the axis's range; 0 for an axis the device lacks.
float centred(const EvdevPadInput& input, const EvdevPadLayout& layout, uint16_t axis) {
    const EvdevAxisRange& r = layout.axes[axis];
    // An empty or reversed range also reads as 0, which keeps the division below from a zero span.
    if (!r.present || r.maximum <= r.minimum) return 0;
    // Widened to double before subtracting, so a range spanning most of the integers cannot
    // overflow.
    const double span = static_cast<double>(r.maximum) - r.minimum;
    // With a range of 0..255, raw 0 gives -1, 255 gives 1 and 128 gives about 0.004; pad_dead_zone
    // later absorbs such a small offset at rest.
    return clamp_unit(static_cast<float>(2.0 * (input.axes[axis] - static_cast<double>(r.minimum)) / span - 1.0));
}

// A raw value as 0..1 across the axis's range.
float onward(const EvdevPadInput& input, const EvdevPadLayout& layout, uint16_t axis) {
    // Same guards as centred, but the minimum maps to 0 instead of -1: in a range of 0..255, raw
    // 64 gives about 0.25.
    const EvdevAxisRange& r = layout.axes[axis];
    if (!r.present || r.maximum <= r.minimum) return 0;
    const double span = static_cast<double>(r.maximum) - r.minimum;
    return std::clamp(static_cast<float>((input.axes[axis] - static_cast<double>(r.minimum)) / span), 0.0f, 1.0f);
}

// Presence alone picks the source: the first axis, then the other, then the button as a full pull
// or none. A present axis with an unusable range therefore reads 0 and does not fall back to the
// button.
float trigger(const EvdevPadInput& input, const EvdevPadLayout& layout, uint16_t axis, uint16_t other, bool button) {
    if (layout.axes[axis].present) return onward(input, layout, axis);
    if (layout.axes[other].present) return onward(input, layout, other);
    return button ? 1.0f : 0.0f;
}

// Looks at signs only, so the hat's range does not matter. A diagonal such as x = -1, y = 1 sets
// both left and down, while opposite directions can never be set together.
uint32_t hat_bits(int32_t x, int32_t y) {
    return (x < 0 ? PSCREEN_PAD_LEFT : 0) | (x > 0 ? PSCREEN_PAD_RIGHT : 0) | (y < 0 ? PSCREEN_PAD_UP : 0) |
           (y > 0 ? PSCREEN_PAD_DOWN : 0);
}

}  // namespace

// Treats the two axes as one vector, so the direction of the stick is kept and only its length
// changes. Lengths from the dead zone to 1 are stretched onto 0..1, which avoids a jump at the
// edge of the zone.
void pad_dead_zone(float& x, float& y) {
    x = clamp_unit(x);
    y = clamp_unit(y);
    const float length = std::sqrt(x * x + y * y);
    // A centred stick leaves here too, so the division by length below never sees 0.
    if (length <= PAD_DEAD_ZONE) {
        x = y = 0;
        return;
    }
    // The cap keeps corners on the unit circle: (1, 1) has length 1.414, the scale becomes 1 /
    // 1.414, and the result is about (0.707, 0.707).
    const float scale = std::min(1.0f, (length - PAD_DEAD_ZONE) / (1.0f - PAD_DEAD_ZONE)) / length;
    x = clamp_unit(x * scale);
    y = clamp_unit(y * scale);
}

// Both must match: the same vendor on another bus gives false.
bool evdev_north_is_x(uint16_t bus, uint16_t vendor) { return bus == BUS_USB && vendor == MICROSOFT; }

// Yields 0 for a code without a button bit, among them BTN_TL2 and BTN_TR2, whose state
// evdev_pad_event keeps separately.
uint32_t evdev_pad_button(uint16_t code, const EvdevPadLayout& layout) {
    switch (code) {
        case BTN_SOUTH: return PSCREEN_PAD_A;
        case BTN_EAST: return PSCREEN_PAD_B;
        // These two codes trade places with the layout: when north_is_x is set, 0x133 is X and
        // 0x134 is Y, otherwise the reverse.
        case BTN_NORTH: return layout.north_is_x ? PSCREEN_PAD_X : PSCREEN_PAD_Y;
        case BTN_WEST: return layout.north_is_x ? PSCREEN_PAD_Y : PSCREEN_PAD_X;
        case BTN_TL: return PSCREEN_PAD_LEFT_SHOULDER;
        case BTN_TR: return PSCREEN_PAD_RIGHT_SHOULDER;
        case BTN_SELECT: return PSCREEN_PAD_BACK;
        case BTN_START: return PSCREEN_PAD_START;
        case BTN_MODE: return PSCREEN_PAD_GUIDE;
        case BTN_THUMBL: return PSCREEN_PAD_LEFT_STICK;
        case BTN_THUMBR: return PSCREEN_PAD_RIGHT_STICK;
        case BTN_DPAD_UP: return PSCREEN_PAD_UP;
        case BTN_DPAD_DOWN: return PSCREEN_PAD_DOWN;
        case BTN_DPAD_LEFT: return PSCREEN_PAD_LEFT;
        case BTN_DPAD_RIGHT: return PSCREEN_PAD_RIGHT;
        default: return 0;
    }
}

// Folds one event into the running state. Axis values are stored raw and scaled only in
// evdev_pad_read; the bound on code protects the array, and an axis beyond it is dropped.
void evdev_pad_event(EvdevPadInput& input, const EvdevPadLayout& layout, uint16_t type, uint16_t code, int32_t value) {
    if (type == EVDEV_EV_ABS && code < EVDEV_ABS_AXES) {
        input.axes[code] = value;
        return;
    }
    if (type != EVDEV_EV_KEY) return;
    const bool down = value != 0;  // 1 pressed, 2 auto-repeat
    // Kept apart from the button bits because they count only when the pad has no axis for that
    // trigger.
    if (code == BTN_TL2) input.left_trigger_button = down;
    if (code == BTN_TR2) input.right_trigger_button = down;
    const uint32_t bit = evdev_pad_button(code, layout);
    // A bit of 0 leaves the buttons as they were in either case, so unknown keys need no check.
    input.buttons = down ? input.buttons | bit : input.buttons & ~bit;
}

void evdev_pad_read(const EvdevPadInput& input, const EvdevPadLayout& layout, PscreenPad& pad) {
    // The hat is merged at read time and not stored in input.buttons, so its directions vanish
    // once it returns to centre without clearing d-pad buttons still held.
    pad.buttons = input.buttons | hat_bits(input.axes[ABS_HAT0X], input.axes[ABS_HAT0Y]);
    float* a = pad.axes;
    a[PSCREEN_PAD_AXIS_LEFT_X] = centred(input, layout, ABS_X);
    a[PSCREEN_PAD_AXIS_LEFT_Y] = centred(input, layout, ABS_Y);
    a[PSCREEN_PAD_AXIS_RIGHT_X] = centred(input, layout, ABS_RX);
    a[PSCREEN_PAD_AXIS_RIGHT_Y] = centred(input, layout, ABS_RY);
    // Needs both axes of a stick already centred, since it works on the pair; triggers get no dead
    // zone.
    pad_dead_zone(a[PSCREEN_PAD_AXIS_LEFT_X], a[PSCREEN_PAD_AXIS_LEFT_Y]);
    pad_dead_zone(a[PSCREEN_PAD_AXIS_RIGHT_X], a[PSCREEN_PAD_AXIS_RIGHT_Y]);
    a[PSCREEN_PAD_AXIS_LEFT_TRIGGER] = trigger(input, layout, ABS_Z, ABS_BRAKE, input.left_trigger_button);
    a[PSCREEN_PAD_AXIS_RIGHT_TRIGGER] = trigger(input, layout, ABS_RZ, ABS_GAS, input.right_trigger_button);
}

void xinput_pad_read(const XInputPadState& s, PscreenPad& pad) {
    // XINPUT_GAMEPAD_* bits in the order of the standard layout's.
    struct Bit {
        uint16_t xinput;
        uint32_t pad;
    };
    // The triggers have no entry here, being read as analogue values below.
    static constexpr Bit BITS[] = {
        {0x1000, PSCREEN_PAD_A},
        {0x2000, PSCREEN_PAD_B},
        {0x4000, PSCREEN_PAD_X},
        {0x8000, PSCREEN_PAD_Y},
        {0x0100, PSCREEN_PAD_LEFT_SHOULDER},
        {0x0200, PSCREEN_PAD_RIGHT_SHOULDER},
        {0x0020, PSCREEN_PAD_BACK},
        {0x0010, PSCREEN_PAD_START},
        {0x0400, PSCREEN_PAD_GUIDE},
        {0x0040, PSCREEN_PAD_LEFT_STICK},
        {0x0080, PSCREEN_PAD_RIGHT_STICK},
        {0x0001, PSCREEN_PAD_UP},
        {0x0002, PSCREEN_PAD_DOWN},
        {0x0004, PSCREEN_PAD_LEFT},
        {0x0008, PSCREEN_PAD_RIGHT},
    };
    // Rebuilt from zero on each read, so nothing from the pad's earlier contents survives.
    pad.buttons = 0;
    for (const Bit& b : BITS)
        if (s.buttons & b.xinput) pad.buttons |= b.pad;
    // -32768..32767 onto -1..1; XInput's y grows upwards, the layout's downwards.
    auto unit = [](int16_t v) { return clamp_unit(static_cast<float>(v) / 32767.0f); };
    float* a = pad.axes;
    a[PSCREEN_PAD_AXIS_LEFT_X] = unit(s.left_x);
    // Clamped before the sign flips: -32768 gives -1.00003, is held to -1 and becomes 1.
    a[PSCREEN_PAD_AXIS_LEFT_Y] = -unit(s.left_y);
    a[PSCREEN_PAD_AXIS_RIGHT_X] = unit(s.right_x);
    a[PSCREEN_PAD_AXIS_RIGHT_Y] = -unit(s.right_y);
    pad_dead_zone(a[PSCREEN_PAD_AXIS_LEFT_X], a[PSCREEN_PAD_AXIS_LEFT_Y]);
    pad_dead_zone(a[PSCREEN_PAD_AXIS_RIGHT_X], a[PSCREEN_PAD_AXIS_RIGHT_Y]);
    a[PSCREEN_PAD_AXIS_LEFT_TRIGGER] = static_cast<float>(s.left_trigger) / 255.0f;
    a[PSCREEN_PAD_AXIS_RIGHT_TRIGGER] = static_cast<float>(s.right_trigger) / 255.0f;
}

void sdl_pad_read(const SdlPadState& s, PscreenPad& pad) {
    // The position in this table is the index into s.buttons, so the order must not change.
    static constexpr uint32_t BITS[SDL_PAD_BUTTONS] = {
        PSCREEN_PAD_A,
        PSCREEN_PAD_B,
        PSCREEN_PAD_X,
        PSCREEN_PAD_Y,
        PSCREEN_PAD_BACK,
        PSCREEN_PAD_GUIDE,
        PSCREEN_PAD_START,
        PSCREEN_PAD_LEFT_STICK,
        PSCREEN_PAD_RIGHT_STICK,
        PSCREEN_PAD_LEFT_SHOULDER,
        PSCREEN_PAD_RIGHT_SHOULDER,
        PSCREEN_PAD_UP,
        PSCREEN_PAD_DOWN,
        PSCREEN_PAD_LEFT,
        PSCREEN_PAD_RIGHT,
    };
    pad.buttons = 0;
    for (int b = 0; b < SDL_PAD_BUTTONS; ++b)
        if (s.buttons[b]) pad.buttons |= BITS[b];
    // SDL's sticks already grow downwards, as the layout's do; -32768 reads as -1.
    auto unit = [](int16_t v) { return clamp_unit(static_cast<float>(v) / 32767.0f); };
    // Axes 0 to 3 are the sticks and 4 and 5 the triggers.
    float* a = pad.axes;
    a[PSCREEN_PAD_AXIS_LEFT_X] = unit(s.axes[0]);
    a[PSCREEN_PAD_AXIS_LEFT_Y] = unit(s.axes[1]);
    a[PSCREEN_PAD_AXIS_RIGHT_X] = unit(s.axes[2]);
    a[PSCREEN_PAD_AXIS_RIGHT_Y] = unit(s.axes[3]);
    pad_dead_zone(a[PSCREEN_PAD_AXIS_LEFT_X], a[PSCREEN_PAD_AXIS_LEFT_Y]);
    pad_dead_zone(a[PSCREEN_PAD_AXIS_RIGHT_X], a[PSCREEN_PAD_AXIS_RIGHT_Y]);
    // Triggers 0..32767 (a value below 0 is no pull).
    a[PSCREEN_PAD_AXIS_LEFT_TRIGGER] = s.axes[4] > 0 ? unit(s.axes[4]) : 0.0f;
    // Half a pull, 16384, gives about 0.5.
    a[PSCREEN_PAD_AXIS_RIGHT_TRIGGER] = s.axes[5] > 0 ? unit(s.axes[5]) : 0.0f;
}

void standard_pad_read(const float* buttons, int button_count, const float* axes, int axis_count, PscreenPad& pad) {
    // The standard mapping's button order: A B X Y, shoulders, triggers, back, start, the stick
    // buttons, the d-pad (up down left right), guide.
    static constexpr uint32_t BITS[STANDARD_PAD_BUTTONS] = {
        PSCREEN_PAD_A,
        PSCREEN_PAD_B,
        PSCREEN_PAD_X,
        PSCREEN_PAD_Y,
        PSCREEN_PAD_LEFT_SHOULDER,
        PSCREEN_PAD_RIGHT_SHOULDER,
        0,
        0,
        PSCREEN_PAD_BACK,
        PSCREEN_PAD_START,
        PSCREEN_PAD_LEFT_STICK,
        PSCREEN_PAD_RIGHT_STICK,
        PSCREEN_PAD_UP,
        PSCREEN_PAD_DOWN,
        PSCREEN_PAD_LEFT,
        PSCREEN_PAD_RIGHT,
        PSCREEN_PAD_GUIDE,
    };
    // A null array, an index past the count and a NaN or infinity all read as 0, so short or
    // missing arrays need no check by the caller.
    auto value = [](const float* v, int count, int i) { return v && i < count && std::isfinite(v[i]) ? v[i] : 0.0f; };
    pad.buttons = 0;
    // Buttons arrive as floats; exactly 0.5 already counts as pressed.
    for (int i = 0; i < STANDARD_PAD_BUTTONS; ++i)
        if (BITS[i] && value(buttons, button_count, i) >= 0.5f) pad.buttons |= BITS[i];
    float* a = pad.axes;
    // Copies by position, so the source order of the stick axes has to agree with the
    // PSCREEN_PAD_AXIS_ indices.
    for (int i = 0; i < STANDARD_PAD_AXES; ++i) a[i] = clamp_unit(value(axes, axis_count, i));
    pad_dead_zone(a[PSCREEN_PAD_AXIS_LEFT_X], a[PSCREEN_PAD_AXIS_LEFT_Y]);
    pad_dead_zone(a[PSCREEN_PAD_AXIS_RIGHT_X], a[PSCREEN_PAD_AXIS_RIGHT_Y]);
    // Takes the analogue value of buttons 6 and 7 without the 0.5 threshold, so a light pull of
    // 0.3 stays 0.3.
    a[PSCREEN_PAD_AXIS_LEFT_TRIGGER] = std::clamp(value(buttons, button_count, 6), 0.0f, 1.0f);
    a[PSCREEN_PAD_AXIS_RIGHT_TRIGGER] = std::clamp(value(buttons, button_count, 7), 0.0f, 1.0f);
}

}  // namespace pscreen
