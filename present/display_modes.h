// The array a back end's list_modes returns, built the same way on every platform.
#pragma once

#include <cstdint>
#include <vector>

namespace pscreen {

// Packs a display size as width << 16 | height; false for a size that does not fit (width 1 to
// 32767, height 1 to 65535).
bool pack_mode(int64_t width, int64_t height, int32_t* mode);
// The modes, largest first and each once, in a malloc'd array that the caller frees; their number
// in *count. Null with *count 0 when there are none or no memory.
int32_t* mode_array(std::vector<int32_t> modes, int32_t* count);

// The refresh rate in whole Hz of a mode's timing: pixel clock in Hz over the pixels of a frame,
// twice for interlaced modes, half for double-scanned ones; 0 when the timing is unknown.
int32_t refresh_from_timing(uint64_t dot_clock, uint32_t h_total, uint32_t v_total, bool interlaced, bool double_scan);
// The refresh rate in whole Hz of one given in mHz (as Wayland tells it); 0 when unknown.
int32_t refresh_from_millihertz(int32_t millihertz);

}  // namespace pscreen
