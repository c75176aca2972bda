// The display-mode array of the list_modes driver field.
#include "present/display_modes.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace pscreen {

bool pack_mode(int64_t width, int64_t height, int32_t* mode) {
    if (width < 1 || height < 1 || width > 0x7FFF || height > 0xFFFF) return false;
    *mode = static_cast<int32_t>(width << 16 | height);
    return true;
}

int32_t* mode_array(std::vector<int32_t> modes, int32_t* count) {
    *count = 0;
    // The same size at several refresh rates or formats is one mode here.
    std::sort(modes.begin(), modes.end(), std::greater<>());
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    if (modes.empty()) return nullptr;
    auto* out = static_cast<int32_t*>(std::malloc(modes.size() * sizeof(int32_t)));
    if (!out) return nullptr;
    std::copy(modes.begin(), modes.end(), out);
    *count = static_cast<int32_t>(modes.size());
    return out;
}

int32_t refresh_from_timing(uint64_t dot_clock, uint32_t h_total, uint32_t v_total, bool interlaced, bool double_scan) {
    uint64_t frame = static_cast<uint64_t>(h_total) * v_total;
    if (double_scan) frame *= 2;
    if (frame == 0 || dot_clock == 0) return 0;
    const uint64_t field_clock = interlaced ? dot_clock * 2 : dot_clock;
    const uint64_t hz = (field_clock + frame / 2) / frame;
    return hz > 1000 ? 0 : static_cast<int32_t>(hz);  // no display refreshes faster: a bad timing
}

int32_t refresh_from_millihertz(int32_t millihertz) {
    if (millihertz <= 0 || millihertz > 1000 * 1000) return 0;
    return (millihertz + 500) / 1000;
}

}  // namespace pscreen
