// Private state of the "DirectX" back end; everything here belongs to the update thread, except
// that the program's thread may take a reference to ddraw under the presentation lock, to wait for
// the vertical blank on it without the lock.
#pragma once

#include "present/windows/win_api.h"

#include <ddraw.h>
#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0300
#endif
#include <dinput.h>

#include <cstdint>
#include <vector>

#include "present/scale.h"
#include "present/scale_pixels.h"

namespace pscreen {

inline constexpr int DIRECTX_KEY_OBJECTS = 256;

struct DirectXWindowData {
    HMODULE ddraw_module;
    HMODULE dinput_module;
    IDirectDraw2* ddraw;
    IDirectInputA* dinput;
    IDirectInputDeviceA* keyboard;
    IDirectDrawSurface* display;
    IDirectDrawSurface* offscreen;  // windowed, or full screen in the desktop's own mode
    IDirectDrawSurface* drawing;    // offscreen, or the display itself in a mode of the screen's size
    IDirectDrawClipper* clipper;
    IDirectDrawPalette* palette;  // 8-bit displays only
    bool fullscreen;
    bool desktop_mode;  // full screen without a mode of its own: the picture is stretched
    int32_t vertical_offset;
    // A picture of another size than the page is widened by the scaler into its own surface
    // (the device's stretching may filter) and copied from there one to one.
    IDirectDrawSurface* scaled;
    PictureScaler scaler;
    std::vector<uint8_t> page_pixels;  // the converted page, while the picture is scaled
    int32_t page_pitch;
    int32_t display_bytes;  // bytes per display pixel
    PixelRect picture;      // where the picture was last shown in the client area
    bool bars_stale;        // the black around the picture is to be painted again
    // The keyboard's data format: object i reports key i in byte i of a 256-byte state.
    DIOBJECTDATAFORMAT key_objects[DIRECTX_KEY_OBJECTS];
    DIDATAFORMAT key_format;
};

}  // namespace pscreen
