// The window's shared-memory buffers.
#pragma once

#include <cstdint>

namespace pscreen {

// Makes the buffers for a window of width x height at the output scale; false when they cannot be had.
bool wayland_make_buffers(int32_t width, int32_t height, int32_t scale);
// Frees the buffers and their pool; harmless when none exist.
void wayland_free_buffers();

}  // namespace pscreen
