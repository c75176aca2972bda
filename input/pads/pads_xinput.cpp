// Windows pads: XInput's four users, the library loaded at the first read (xinput1_4, else
// xinput1_3, else xinput9_1_0), so a system without it has no pads rather than no program. The
// guide button comes only through the library's unnamed state call (ordinal 100) where it has one.
// A user found absent is asked again at most once a second: asking for an absent pad is slow.
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "input/pad_map.h"
#include "input/pads.h"

namespace pscreen {

namespace {

constexpr int XINPUT_USERS = 4;
constexpr auto ABSENT_RETRY = std::chrono::seconds(1);

// XINPUT_STATE's layout.
struct XInputState {
    DWORD packet;
    uint16_t buttons;
    uint8_t left_trigger;
    uint8_t right_trigger;
    int16_t left_x;
    int16_t left_y;
    int16_t right_x;
    int16_t right_y;
};
using GetState = DWORD(WINAPI*)(DWORD, XInputState*);

struct Library {
    bool tried = false;
    GetState get_state = nullptr;
    std::chrono::steady_clock::time_point next_try[XINPUT_USERS];
};

Library library;

void load() {
    library.tried = true;
    for (const char* name : {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"}) {
        HMODULE module = LoadLibraryA(name);
        if (!module) continue;
        // The unnamed call reports the guide button too; the named one otherwise.
        auto state = reinterpret_cast<GetState>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(100))));
        if (!state)
            state = reinterpret_cast<GetState>(reinterpret_cast<void*>(GetProcAddress(module, "XInputGetState")));
        if (state) {
            library.get_state = state;
            return;
        }
        FreeLibrary(module);
    }
}

}  // namespace

void pads_poll() {
    if (!library.tried) load();
    if (!library.get_state) return;
    const auto now = std::chrono::steady_clock::now();
    for (int user = 0; user < XINPUT_USERS; ++user) {
        PscreenPad& slot = pad_slots[user];
        if (!slot.connected && now < library.next_try[user]) continue;
        XInputState state{};
        if (library.get_state(static_cast<DWORD>(user), &state) != ERROR_SUCCESS) {
            slot = PscreenPad{};
            library.next_try[user] = now + ABSENT_RETRY;
            continue;
        }
        const XInputPadState s{state.buttons, state.left_trigger, state.right_trigger, state.left_x,
                               state.left_y,  state.right_x,      state.right_y};
        xinput_pad_read(s, slot);
        if (!slot.connected) {
            char name[32];
            std::snprintf(name, sizeof name, "XInput pad %d", user + 1);
            pad_set_name(slot, name);
        }
        slot.connected = 1;
    }
}

}  // namespace pscreen
