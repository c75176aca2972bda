// The display-mode array of the list_modes driver field.
#include "present/display_modes.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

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
