// The Wayland window's buffers: one shared-memory pool holding WAYLAND_BUFFERS window-sized
// XRGB8888 buffers, and the picture they are filled from.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "present/wayland/window_data_wayland.h"
#include "present/wayland/wayland_buffers.h"
#include "present/window_system.h"

namespace pscreen {

namespace {

// Lays out all window buffers in one shared mapping, sets up the scaling into them and allocates
// the page-sized picture. A buffer's release event clears the busy flag in its own BufferLines
// record, which was handed over as listener data. Making buffers first frees the old set, so a
// change of size or scale goes through the same path as the first creation.
void buffer_release(void* data, wl_buffer*) { static_cast<BufferLines*>(data)->busy = false; }
const wl_buffer_listener BUFFER_LISTENER = {.release = buffer_release};

}  // namespace

bool wayland_make_buffers(int32_t width, int32_t height, int32_t scale) {
    WaylandWindowData& w = wayland;
    wayland_free_buffers();
    const int32_t bw = width * scale, bh = height * scale;
    // Four bytes per XRGB8888 pixel: a 640 by 400 window at scale 2 gives 1280 by 800 pixels, a
    // stride of 5120 and 4,096,000 bytes per buffer.
    const int32_t stride = bw * 4;
    const size_t buffer_size = static_cast<size_t>(stride) * static_cast<size_t>(bh);
    const size_t size = buffer_size * WAYLAND_BUFFERS;
    if (bw <= 0 || bh <= 0 || size > (size_t{1} << 31)) return false;
    const int fd = memfd_create("screen-buffers", MFD_CLOEXEC);
    if (fd < 0) return false;
    // The new descriptor has length 0 and must be grown before its pages can be used.
    void* data = ftruncate(fd, static_cast<off_t>(size)) == 0
                     ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                     : MAP_FAILED;
    if (data == MAP_FAILED) {
        close(fd);
        return false;
    }
    w.pool = wl_shm_create_pool(w.shm, fd, static_cast<int32_t>(size));
    close(fd);                                  // the compositor has its own descriptor now
    w.pool_data = static_cast<uint8_t*>(data);  // zero-filled: black
    w.pool_size = size;
    for (int i = 0; i < WAYLAND_BUFFERS; ++i) {
        WaylandBuffer& b = w.buffers[i];
        // Buffers lie back to back, so buffer i starts at i times buffer_size, both here and in
        // the mapping below.
        b.buffer = wl_shm_pool_create_buffer(w.pool, static_cast<int32_t>(buffer_size * i), bw, bh, stride,
                                             WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(b.buffer, &BUFFER_LISTENER, &w.buffer_lines[i]);
        b.pixels = w.pool_data + buffer_size * i;
    }
    // New memory is black: every buffer lacks the whole picture.
    buffers_lack_all(w.buffer_lines, window_state.height);
    w.buffer_width = bw;
    w.buffer_height = bh;
    w.buffer_scale = scale;
    // The request exists only from a certain surface version on; sending it to an older one is a
    // protocol error.
    if (wl_surface_get_version(w.surface) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
        wl_surface_set_buffer_scale(w.surface, scale);
    const bool integer_only = window_state.scale.mode != ScaleMode::fit;
    w.placed = place_picture(window_state.width, window_state.shown_height, bw, bh, integer_only);
    if (!scaler_setup(w.scaler, window_state.width, window_state.height, w.placed.width, w.placed.height, 4))
        return false;
    if (!w.picture) {
        // Sized by the page, not by the window or its scale.
        w.picture_pitch = window_state.width * 4;
        w.picture = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(w.picture_pitch), window_state.height));
        if (!w.picture) return false;
    }
    w.repaint_all = true;
    return true;
}

void wayland_free_buffers() {
    WaylandWindowData& w = wayland;
    for (WaylandBuffer& b : w.buffers)
        if (b.buffer) wl_buffer_destroy(b.buffer);
    // Clears the pointers, so that a second call finds nothing to destroy.
    std::memset(w.buffers, 0, sizeof w.buffers);
    buffers_lack_all(w.buffer_lines, 0);
    if (w.pool) wl_shm_pool_destroy(std::exchange(w.pool, nullptr));
    // Needs the old pool_size, which is therefore reset only afterwards.
    if (w.pool_data) munmap(std::exchange(w.pool_data, nullptr), w.pool_size);
    w.pool_size = 0;
    w.buffer_width = w.buffer_height = 0;
    std::free(std::exchange(w.picture, nullptr));
}

}  // namespace pscreen
