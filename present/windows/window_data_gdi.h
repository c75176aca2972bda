// Private state of the "GDI" back end; everything here belongs to the update thread.
#pragma once

#include "present/windows/win_api.h"

#include <cstdint>

struct GdiWindowData {
    BITMAPINFO* bitmap;  // 40-byte header followed by the 256-entry colour table
    uint8_t* buffer;     // conversion buffer, or null when the page is transferred as it is
    int32_t buffer_pitch;
};
