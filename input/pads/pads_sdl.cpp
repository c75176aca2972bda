// Pads through SDL2's game controller API, where SDL is the only screen row (the shape a macOS
// build has). Each poll lets SDL look for controllers plugged in or out and read them: a slot is
// kept for a controller while it stays attached, so pads need no screen and no event loop of
// the program's (the SDL row's event pumping updates the same controllers).
#include <SDL.h>

#include "input/pad_map.h"
#include "input/pads.h"

namespace pscreen {

namespace {

struct Controllers {
    bool tried = false;
    bool ready = false;
    SDL_GameController* open[PSCREEN_PAD_SLOTS] = {};
    SDL_JoystickID ids[PSCREEN_PAD_SLOTS] = {};
};

Controllers controllers;

bool slot_has(SDL_JoystickID id) {
    for (int32_t i = 0; i < PSCREEN_PAD_SLOTS; ++i)
        if (controllers.open[i] && controllers.ids[i] == id) return true;
    return false;
}

// Opens every controller SDL lists that has no slot yet, into the first free slot.
void take_new() {
    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device) {
        if (!SDL_IsGameController(device) || slot_has(SDL_JoystickGetDeviceInstanceID(device))) continue;
        int32_t slot = 0;
        while (slot < PSCREEN_PAD_SLOTS && controllers.open[slot]) ++slot;
        if (slot == PSCREEN_PAD_SLOTS) return;
        SDL_GameController* c = SDL_GameControllerOpen(device);
        if (!c) continue;
        controllers.open[slot] = c;
        controllers.ids[slot] = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        pad_slots[slot] = PscreenPad{};
        const char* name = SDL_GameControllerName(c);
        pad_set_name(pad_slots[slot], name ? name : "SDL game controller");
    }
}

void read_slot(int32_t slot) {
    SDL_GameController* c = controllers.open[slot];
    if (!SDL_GameControllerGetAttached(c)) {
        SDL_GameControllerClose(c);
        controllers.open[slot] = nullptr;
        pad_slots[slot] = PscreenPad{};
        return;
    }
    SdlPadState state{};
    for (int b = 0; b < SDL_PAD_BUTTONS; ++b)
        state.buttons[b] = SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b));
    for (int a = 0; a < SDL_PAD_AXES; ++a)
        state.axes[a] = SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(a));
    sdl_pad_read(state, pad_slots[slot]);
    pad_slots[slot].connected = 1;
}

}  // namespace

void pads_poll() {
    if (!controllers.tried) {
        controllers.tried = true;
        controllers.ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    if (!controllers.ready) return;
    SDL_GameControllerUpdate();
    for (int32_t slot = 0; slot < PSCREEN_PAD_SLOTS; ++slot)
        if (controllers.open[slot]) read_slot(slot);
    take_new();
}

}  // namespace pscreen
