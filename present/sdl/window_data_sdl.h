// The state record of the SDL back end. Everything in it belongs to the program's thread, which
// owns the window, takes its events and presents in the host's turns (sdl_driver.cpp): with some
// of SDL's video drivers (macOS's among them) windows and events belong to the main thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "present/scale.h"
#include "present/scale_pixels.h"

namespace pscreen {

struct SdlWindowData {
    bool video;  // the start took SDL's video subsystem; the stop gives it back
    SDL_Window* window;
    uint32_t window_id;
    bool opengl;  // the program draws through OpenGL: a context instead of the window surface
    SDL_GLContext gl_context;
    bool fullscreen;  // the window is shown full screen
    bool maximized;   // the window manager has it maximised (a maximise asks for full screen)
    bool framed;      // placed with the window manager's frame taken into account

    // The window surface while it is valid (SDL makes a new one after a resize; null until then),
    // its pixel size, and the picture in it as the scale rules place it.
    SDL_Surface* surface;
    int32_t display_bytes;
    PixelRect placed;
    // A picture shown at another size than the page's is converted at page size into page_pixels,
    // then each changed rectangle is widened into the surface.
    std::vector<uint8_t> page_pixels;
    int32_t page_pitch;
    PictureScaler scaler;

    int64_t next_present_ns;  // steady clock: no present before it
    int64_t last_turn_ns;     // the last host turn that took events
    int32_t pointer_x;        // the pointer's last place in surface pixels
    int32_t pointer_y;
};

extern SdlWindowData sdl;

}  // namespace pscreen
