// The gamepad mappings on event streams as real pads send them (their kernel drivers' documented
// codes and ranges), XInput states and Gamepad API readings, and the slots behind pad_read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "input/pad_map.h"
#include "input/pads.h"
#include "pscreen/pad.h"

using namespace pscreen;

namespace {

// linux/input-event-codes.h
enum : uint16_t {
    EV_KEY = 1,
    EV_ABS = 3,
    EV_SYN = 0,
    ABS_X = 0,
    ABS_Y = 1,
    ABS_Z = 2,
    ABS_RX = 3,
    ABS_RY = 4,
    ABS_RZ = 5,
    ABS_HAT0X = 0x10,
    ABS_HAT0Y = 0x11,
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
    BTN_DPAD_LEFT = 0x222,
};

struct Event {
    uint16_t type, code;
    int32_t value;
};

struct Expected {
    uint32_t buttons;
    float axes[PSCREEN_PAD_AXES];
};

EvdevPadLayout layout_of(std::initializer_list<std::pair<uint16_t, EvdevAxisRange>> axes, uint16_t bus,
                         uint16_t vendor) {
    EvdevPadLayout layout{};
    for (const auto& [axis, range] : axes) layout.axes[axis] = range;
    layout.north_is_x = evdev_north_is_x(bus, vendor);
    return layout;
}

// Feeds each step's events, then compares the reading with the step's expectation.
void play(const EvdevPadLayout& layout, EvdevPadInput start,
          const std::vector<std::pair<std::vector<Event>, Expected>>& steps) {
    EvdevPadInput input = start;
    int n = 0;
    for (const auto& [events, want] : steps) {
        for (const Event& e : events) evdev_pad_event(input, layout, e.type, e.code, e.value);
        PscreenPad pad{};
        evdev_pad_read(input, layout, pad);
        EXPECT_EQ(pad.buttons, want.buttons) << "step " << n;
        for (int a = 0; a < PSCREEN_PAD_AXES; ++a)
            EXPECT_NEAR(pad.axes[a], want.axes[a], 0.01) << "step " << n << " axis " << a;
        ++n;
    }
}

// The Xbox 360 wired pad (USB 045e:028e) through the xpad driver: sticks -32768..32767 with y
// down positive, triggers 0..255 on ABS_Z and ABS_RZ, the d-pad on the hat, and X reported as
// BTN_X (= BTN_NORTH), Y as BTN_Y (= BTN_WEST).
TEST(PadMap, Xbox360ThroughXpad) {
    const EvdevAxisRange stick{true, -32768, 32767}, trigger{true, 0, 255}, hat{true, -1, 1};
    const EvdevPadLayout layout = layout_of({{ABS_X, stick},
                                             {ABS_Y, stick},
                                             {ABS_RX, stick},
                                             {ABS_RY, stick},
                                             {ABS_Z, trigger},
                                             {ABS_RZ, trigger},
                                             {ABS_HAT0X, hat},
                                             {ABS_HAT0Y, hat}},
                                            0x03, 0x045e);
    EvdevPadInput rest{};  // the sticks at rest report about 0: inside the dead zone
    rest.axes[ABS_X] = 1200;
    rest.axes[ABS_Y] = -900;
    play(layout, rest,
         {
             {{}, {0, {0, 0, 0, 0, 0, 0}}},
             {{{EV_KEY, BTN_SOUTH, 1}, {EV_SYN, 0, 0}}, {PSCREEN_PAD_A, {0, 0, 0, 0, 0, 0}}},
             {{{EV_KEY, BTN_NORTH, 1}, {EV_KEY, BTN_SOUTH, 0}}, {PSCREEN_PAD_X, {0, 0, 0, 0, 0, 0}}},
             {{{EV_KEY, BTN_NORTH, 0}, {EV_KEY, BTN_WEST, 1}}, {PSCREEN_PAD_Y, {0, 0, 0, 0, 0, 0}}},
             {{{EV_KEY, BTN_WEST, 0}, {EV_KEY, BTN_MODE, 1}, {EV_KEY, BTN_SELECT, 1}, {EV_KEY, BTN_START, 1}},
              {PSCREEN_PAD_GUIDE | PSCREEN_PAD_BACK | PSCREEN_PAD_START, {0, 0, 0, 0, 0, 0}}},
             {{{EV_KEY, BTN_MODE, 0},
               {EV_KEY, BTN_SELECT, 0},
               {EV_KEY, BTN_START, 0},
               {EV_ABS, ABS_X, 32767},
               {EV_ABS, ABS_Y, 0},
               {EV_ABS, ABS_RY, -32768},
               {EV_ABS, ABS_Z, 255},
               {EV_ABS, ABS_RZ, 128}},
              {0, {1, 0, 0, -1, 1, 0.502f}}},
             {{{EV_ABS, ABS_HAT0X, -1}, {EV_ABS, ABS_HAT0Y, 1}, {EV_KEY, BTN_TL, 1}, {EV_KEY, BTN_THUMBR, 1}},
              {PSCREEN_PAD_LEFT | PSCREEN_PAD_DOWN | PSCREEN_PAD_LEFT_SHOULDER | PSCREEN_PAD_RIGHT_STICK,
               {1, 0, 0, -1, 1, 0.502f}}},
         });
}

// The DualSense (USB 054c:0ce6) through hid-playstation: the face buttons by their place (cross
// BTN_SOUTH, circle BTN_EAST, triangle BTN_NORTH, square BTN_WEST), sticks 0..255 centred on 128,
// triggers 0..255 besides their digital BTN_TL2 and BTN_TR2.
TEST(PadMap, DualSenseThroughHidPlaystation) {
    const EvdevAxisRange byte{true, 0, 255}, hat{true, -1, 1};
    const EvdevPadLayout layout = layout_of({{ABS_X, byte},
                                             {ABS_Y, byte},
                                             {ABS_RX, byte},
                                             {ABS_RY, byte},
                                             {ABS_Z, byte},
                                             {ABS_RZ, byte},
                                             {ABS_HAT0X, hat},
                                             {ABS_HAT0Y, hat}},
                                            0x03, 0x054c);
    EvdevPadInput rest{};
    for (uint16_t axis : {ABS_X, ABS_Y, ABS_RX, ABS_RY}) rest.axes[axis] = 128;
    play(layout, rest,
         {
             {{}, {0, {0, 0, 0, 0, 0, 0}}},
             {{{EV_KEY, BTN_NORTH, 1}}, {PSCREEN_PAD_Y, {0, 0, 0, 0, 0, 0}}},
             {{{EV_KEY, BTN_NORTH, 0}, {EV_KEY, BTN_WEST, 1}, {EV_KEY, BTN_EAST, 1}},
              {PSCREEN_PAD_X | PSCREEN_PAD_B, {0, 0, 0, 0, 0, 0}}},
             // A digital trigger press comes with its analog value, which counts.
             {{{EV_KEY, BTN_WEST, 0},
               {EV_KEY, BTN_EAST, 0},
               {EV_KEY, BTN_TL2, 1},
               {EV_ABS, ABS_Z, 255},
               {EV_ABS, ABS_RX, 255},
               {EV_ABS, ABS_RY, 0}},
              {0, {0, 0, 0.707f, -0.707f, 1, 0}}},
             {{{EV_ABS, ABS_X, 0}, {EV_ABS, ABS_HAT0Y, -1}, {EV_KEY, BTN_THUMBL, 1}},
              {PSCREEN_PAD_UP | PSCREEN_PAD_LEFT_STICK, {-1, 0, 0.707f, -0.707f, 1, 0}}},
         });
}

// The Switch Pro Controller through hid-nintendo: the d-pad as buttons, ZL and ZR digital only
// (no ABS_Z), sticks about -32767..32767; B, the bottom button, is BTN_SOUTH.
TEST(PadMap, SwitchProThroughHidNintendo) {
    const EvdevAxisRange stick{true, -32767, 32767};
    const EvdevPadLayout layout =
        layout_of({{ABS_X, stick}, {ABS_Y, stick}, {ABS_RX, stick}, {ABS_RY, stick}}, 0x03, 0x057e);
    play(layout, EvdevPadInput{},
         {
             {{{EV_KEY, BTN_SOUTH, 1}, {EV_KEY, BTN_DPAD_UP, 1}, {EV_KEY, BTN_DPAD_LEFT, 1}},
              {PSCREEN_PAD_A | PSCREEN_PAD_UP | PSCREEN_PAD_LEFT, {0, 0, 0, 0, 0, 0}}},
             {{{EV_KEY, BTN_SOUTH, 0},
               {EV_KEY, BTN_DPAD_UP, 0},
               {EV_KEY, BTN_DPAD_LEFT, 0},
               {EV_KEY, BTN_TL2, 1},
               {EV_KEY, BTN_TR2, 1},
               {EV_KEY, BTN_TR, 1}},
              {PSCREEN_PAD_RIGHT_SHOULDER, {0, 0, 0, 0, 1, 1}}},
             {{{EV_KEY, BTN_TL2, 0}, {EV_KEY, BTN_TR2, 2}, {EV_ABS, ABS_Y, 32767}},
              {PSCREEN_PAD_RIGHT_SHOULDER, {0, 1, 0, 0, 0, 1}}},
         });
}

TEST(PadMap, TheDeadZoneIsRoundAndTheRestStretchesToTheEdge) {
    struct Case {
        float x, y, want_x, want_y;
    };
    const Case cases[] = {
        {0.1f, 0.1f, 0, 0},
        {0.19f, 0, 0, 0},
        {0.6f, 0, 0.5f, 0},
        {1, 0, 1, 0},
        {-1, 0, -1, 0},
        {0.7071f, 0.7071f, 0.7071f, 0.7071f},
        {2, -3, 0.7071f, -0.7071f},  // each axis clamped first
        {std::numeric_limits<float>::infinity(), 0, 1, 0},
    };
    for (const Case& c : cases) {
        float x = c.x, y = c.y;
        pad_dead_zone(x, y);
        EXPECT_NEAR(x, c.want_x, 0.01) << c.x << "," << c.y;
        EXPECT_NEAR(y, c.want_y, 0.01) << c.x << "," << c.y;
    }
}

TEST(PadMap, XInputStatesWithTheirYTurnedDown) {
    PscreenPad pad{};
    xinput_pad_read({0x1000 | 0x0001 | 0x0400 | 0x0200, 255, 0, 32767, 32767, -32768, 0}, pad);
    EXPECT_EQ(pad.buttons, uint32_t{PSCREEN_PAD_A | PSCREEN_PAD_UP | PSCREEN_PAD_GUIDE | PSCREEN_PAD_RIGHT_SHOULDER});
    const float want[PSCREEN_PAD_AXES] = {0.707f, -0.707f, -1, 0, 1, 0};
    for (int a = 0; a < PSCREEN_PAD_AXES; ++a) EXPECT_NEAR(pad.axes[a], want[a], 0.01) << a;
    xinput_pad_read({0x8000 | 0x4000 | 0x2000 | 0x0020 | 0x0010 | 0x0008, 0, 128, 3000, -3000, 0, 0}, pad);
    EXPECT_EQ(pad.buttons, uint32_t{PSCREEN_PAD_Y | PSCREEN_PAD_X | PSCREEN_PAD_B | PSCREEN_PAD_BACK |
                                    PSCREEN_PAD_START | PSCREEN_PAD_RIGHT});
    EXPECT_EQ(pad.axes[PSCREEN_PAD_AXIS_LEFT_X], 0);  // inside the dead zone
    EXPECT_NEAR(pad.axes[PSCREEN_PAD_AXIS_RIGHT_TRIGGER], 0.502, 0.01);
}

TEST(PadMap, TheGamepadApisStandardMapping) {
    float buttons[STANDARD_PAD_BUTTONS] = {};
    buttons[0] = 1;     // A
    buttons[3] = 1;     // Y
    buttons[6] = 0.25;  // left trigger, analog
    buttons[7] = 0.6f;  // right trigger
    buttons[12] = 1;    // up
    buttons[16] = 1;    // guide
    const float axes[STANDARD_PAD_AXES] = {-1, 0.05f, 0, 1};
    PscreenPad pad{};
    standard_pad_read(buttons, STANDARD_PAD_BUTTONS, axes, STANDARD_PAD_AXES, pad);
    EXPECT_EQ(pad.buttons, uint32_t{PSCREEN_PAD_A | PSCREEN_PAD_Y | PSCREEN_PAD_UP | PSCREEN_PAD_GUIDE});
    const float want[PSCREEN_PAD_AXES] = {-1, 0.05f, 0, 1, 0.25f, 0.6f};  // a round zone: y beside a full x stays
    for (int a = 0; a < PSCREEN_PAD_AXES; ++a) EXPECT_NEAR(pad.axes[a], want[a], 0.01) << a;
    // A pad with fewer buttons and axes, and values no pad should send.
    const float few[2] = {std::nanf(""), 0.4f};
    const float odd[1] = {5};
    standard_pad_read(few, 2, odd, 1, pad);
    EXPECT_EQ(pad.buttons, 0u);
    EXPECT_NEAR(pad.axes[PSCREEN_PAD_AXIS_LEFT_X], 1, 0.01);
    for (int a = 1; a < PSCREEN_PAD_AXES; ++a) EXPECT_EQ(pad.axes[a], 0) << a;
    standard_pad_read(nullptr, 0, nullptr, 0, pad);
    EXPECT_EQ(pad.buttons, 0u);
}

// States as SDL 2.26 reports an Xbox 360 pad (A pressed, left stick pushed up-left, right trigger
// pulled) and a DualSense (its cross is SDL's A, its triangle Y; the guide and a d-pad diagonal).
TEST(PadMap, SdlGameControllerStates) {
    struct Case {
        SdlPadState state;
        uint32_t buttons;
        float axes[PSCREEN_PAD_AXES];
    };
    const Case cases[] = {
        {{{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {-32768, -32768, 0, 0, 0, 32767}},
         PSCREEN_PAD_A | PSCREEN_PAD_RIGHT_SHOULDER,
         {-0.707f, -0.707f, 0, 0, 0, 1}},
        {{{0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 0, 1}, {3000, -3000, 32767, 0, 16384, 0}},
         PSCREEN_PAD_Y | PSCREEN_PAD_GUIDE | PSCREEN_PAD_START | PSCREEN_PAD_RIGHT_STICK | PSCREEN_PAD_UP |
             PSCREEN_PAD_RIGHT,
         {0, 0, 1, 0, 0.5f, 0}},
        {{{0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0}, {0, 32767, 0, -32768, -5, 0}},
         PSCREEN_PAD_B | PSCREEN_PAD_X | PSCREEN_PAD_BACK | PSCREEN_PAD_LEFT_STICK | PSCREEN_PAD_LEFT_SHOULDER |
             PSCREEN_PAD_DOWN | PSCREEN_PAD_LEFT,
         {0, 1, 0, -1, 0, 0}},
    };
    for (const Case& c : cases) {
        PscreenPad pad{};
        sdl_pad_read(c.state, pad);
        EXPECT_EQ(pad.buttons, c.buttons);
        for (int a = 0; a < PSCREEN_PAD_AXES; ++a) EXPECT_NEAR(pad.axes[a], c.axes[a], 0.01) << a;
    }
}

TEST(PadSlots, ReadsOfSlotsAndOfIndicesOutsideThem) {
    PscreenPad pad{};
    pad.buttons = PSCREEN_PAD_B;
    pad_set_name(pad, "a pad whose name is far longer than the sixty-four bytes a name may take up");
    // A slot beyond what the platform's devices use here (XInput has four users, and these
    // machines have no pads at all).
    pad_slot_set(6, &pad);
    EXPECT_EQ(pad_count(), 7);
    PscreenPad read{};
    EXPECT_EQ(pad_read(6, &read), 1);
    EXPECT_EQ(read.connected, 1);
    EXPECT_EQ(read.buttons, uint32_t{PSCREEN_PAD_B});
    EXPECT_EQ(std::strlen(read.name), sizeof read.name - 1);
    EXPECT_EQ(pad_read(6, nullptr), 1);
    for (int32_t index : {0, 1, -1, int32_t{PSCREEN_PAD_SLOTS}, 0x7FFFFFFF}) {
        read.buttons = 7;
        EXPECT_EQ(pad_read(index, &read), 0) << index;
        EXPECT_EQ(read.connected, 0) << index;
        EXPECT_EQ(read.buttons, 0u) << index;
    }
    pad_slot_set(6, nullptr);
    pad_slot_set(PSCREEN_PAD_SLOTS, &pad);  // outside: nothing
    EXPECT_EQ(pad_count(), 0);
}

}  // namespace
