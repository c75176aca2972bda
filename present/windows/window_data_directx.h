// Private state of the "DirectX" back end; everything here belongs to the update thread, except
// that the program's thread may wait for the vertical blank on ddraw under the presentation lock.
#pragma once

#include "present/windows/win_api.h"

#include <ddraw.h>
#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0300
#endif
#include <dinput.h>

#include <cstdint>

inline constexpr int DIRECTX_KEY_OBJECTS = 256;

struct DirectXWindowData {
    HMODULE ddraw_module;
    HMODULE dinput_module;
    IDirectDraw2* ddraw;
    IDirectInputA* dinput;
    IDirectInputDeviceA* keyboard;
    IDirectDrawSurface* display;
    IDirectDrawSurface* offscreen;  // windowed mode only
    IDirectDrawSurface* drawing;    // offscreen, or the display itself in full screen
    IDirectDrawClipper* clipper;
    IDirectDrawPalette* palette;    // 8-bit displays only
    bool fullscreen;
    int32_t vertical_offset;
    // The keyboard's data format: object i reports key i in byte i of a 256-byte state.
    DIOBJECTDATAFORMAT key_objects[DIRECTX_KEY_OBJECTS];
    DIDATAFORMAT key_format;
};
