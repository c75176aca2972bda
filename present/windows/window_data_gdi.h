// Private state of the "GDI" back end; everything here belongs to the update thread.
#pragma once

#include "present/windows/win_api.h"

#include <cstdint>

#include "present/scale.h"

namespace pscreen {

struct GdiWindowData {
    BITMAPINFO* bitmap;  // 40-byte header followed by the 256-entry colour table
    uint8_t* buffer;     // conversion buffer, or null when the page is transferred as it is
    int32_t buffer_pitch;
    int32_t buffer_bytes_per_pixel;
    PixelRect picture;  // where the picture was last shown in the client area
    bool bars_stale;    // the black around the picture is to be painted again
};

}  // namespace pscreen
