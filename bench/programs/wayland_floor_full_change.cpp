// The floor of the full-change comparison on Wayland (scripts/compare-full-change-wayland.sh): what
// showing such a frame must cost there whatever library does it. The frame (full_change.h) is drawn
// into the program's own memory; at each frame callback the newest one is converted through the
// palette and scaled in one pass (the 32-bit frame copied) into a free one of two wl_shm buffers,
// attached, damaged and committed with the next frame callback asked for. Paced as
// pscreen_full_change (the wait watches the compositor's events, so a callback is answered at
// once), its times logged the same way (full_change.h); ends at the window's close request and
// prints "completed C committed K seconds T".
// Usage: wayland_floor_full_change plasma|fire|palette|hd32 FPS
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "full_change.h"
#include "xdg-shell-client-protocol.h"

using namespace full_change;

namespace {

struct Buffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    bool busy = false;
};

struct Floor {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm = nullptr;
    wl_surface* surface = nullptr;
    bool configured = false;
    bool closed = false;
    bool frame_ready = true;  // no frame callback outstanding
    Buffer buffers[2];
    int32_t committed = 0;
};

void on_global(void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
    auto* f = static_cast<Floor*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        f->compositor = static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        f->shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        f->wm = static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, 1));
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registry_listener = {on_global, on_global_remove};

void on_ping(void*, xdg_wm_base* wm, uint32_t serial) { xdg_wm_base_pong(wm, serial); }
const xdg_wm_base_listener wm_listener = {on_ping};

void on_surface_configure(void* data, xdg_surface* s, uint32_t serial) {
    xdg_surface_ack_configure(s, serial);
    static_cast<Floor*>(data)->configured = true;
}
const xdg_surface_listener surface_listener = {on_surface_configure};

void on_toplevel_configure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void on_close(void* data, xdg_toplevel*) { static_cast<Floor*>(data)->closed = true; }
void on_bounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void on_capabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevel_listener = {on_toplevel_configure, on_close, on_bounds, on_capabilities};

void on_release(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener buffer_listener = {on_release};

void on_frame_done(void* data, wl_callback* cb, uint32_t) {
    wl_callback_destroy(cb);
    static_cast<Floor*>(data)->frame_ready = true;
}
const wl_callback_listener frame_listener = {on_frame_done};

// Two XRGB8888 buffers of w x h in one shared-memory pool.
bool make_buffers(Floor& f, int32_t w, int32_t h) {
    const size_t one = static_cast<size_t>(w) * h * 4;
    const int fd = memfd_create("full_change", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(2 * one)) != 0) return false;
    void* memory = mmap(nullptr, 2 * one, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) return false;
    wl_shm_pool* pool = wl_shm_create_pool(f.shm, fd, static_cast<int32_t>(2 * one));
    for (int i = 0; i < 2; ++i) {
        Buffer& b = f.buffers[i];
        b.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(i * one), w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
        b.pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(memory) + i * one);
        wl_buffer_add_listener(b.buffer, &buffer_listener, &b);
    }
    wl_shm_pool_destroy(pool);
    close(fd);
    return true;
}

// The 8-bit frame through the palette (0x00RRGGBB) into out (w * scale pixels a row), each pixel
// scale x scale.
void convert_scaled(const uint8_t* frame, const Shape& s, const uint32_t* palette, uint32_t* out) {
    const int32_t out_w = s.width * s.scale;
    for (int32_t y = 0; y < s.height; ++y) {
        uint32_t* first = out + static_cast<size_t>(y * s.scale) * out_w;
        const uint8_t* in = frame + y * s.width;
        for (int32_t x = 0; x < s.width; ++x)
            for (int32_t k = 0; k < s.scale; ++k) first[x * s.scale + k] = palette[in[x]];
        for (int32_t k = 1; k < s.scale; ++k) std::copy(first, first + out_w, first + static_cast<size_t>(k) * out_w);
    }
}

void pixels_of(Workload w, int32_t n, uint32_t out[256]) {
    uint32_t packed[256];
    palette_of(w, n, packed);
    for (int i = 0; i < 256; ++i) out[i] = (packed[i] & 0xFF) << 16 | (packed[i] & 0xFF00) | (packed[i] >> 16 & 0xFF);
}

// The frame as the program holds it between callbacks.
struct Frame {
    Workload workload;
    Shape shape;
    std::vector<uint8_t> pixels8;
    std::vector<uint32_t> pixels32;
    uint32_t palette[256];
};

// Converts the newest frame into a free buffer and commits it; false when no buffer is free.
bool present(wl_display* d, Floor& f, const Frame& frame) {
    Buffer* b = !f.buffers[0].busy ? &f.buffers[0] : !f.buffers[1].busy ? &f.buffers[1] : nullptr;
    if (!b) return false;
    const Shape& s = frame.shape;
    const int32_t w = s.width * s.scale, h = s.height * s.scale;
    if (s.depth == 32) std::copy(frame.pixels32.begin(), frame.pixels32.end(), b->pixels);
    else convert_scaled(frame.pixels8.data(), s, frame.palette, b->pixels);
    wl_surface_attach(f.surface, b->buffer, 0, 0);
    wl_surface_damage_buffer(f.surface, 0, 0, w, h);
    wl_callback_add_listener(wl_surface_frame(f.surface), &frame_listener, &f);
    wl_surface_commit(f.surface);
    wl_display_flush(d);
    b->busy = true;
    f.frame_ready = false;
    ++f.committed;
    return true;
}

// Dispatches what the compositor sent, waiting for it at most wait_ns (0: not at all); false when
// the connection broke.
bool pump(wl_display* d, int64_t wait_ns) {
    while (wl_display_prepare_read(d) != 0)
        if (wl_display_dispatch_pending(d) < 0) return false;
    wl_display_flush(d);
    pollfd p{wl_display_get_fd(d), POLLIN, 0};
    const timespec t{static_cast<time_t>(wait_ns / 1000000000), static_cast<long>(wait_ns % 1000000000)};
    if (ppoll(&p, 1, &t, nullptr) > 0) {
        if (wl_display_read_events(d) != 0) return false;
    } else {
        wl_display_cancel_read(d);
    }
    return wl_display_dispatch_pending(d) >= 0;
}

void draw(Frame& f, int32_t n) {
    const Shape& s = f.shape;
    if (s.depth == 32) {
        draw32(n, f.pixels32.data(), s.width * 4);
        tag32(n, f.pixels32.data());
        return;
    }
    if (f.workload == Workload::palette) {
        pixels_of(f.workload, n, f.palette);
        return;
    }
    draw8(f.workload, n, f.pixels8.data(), s.width);
    tag8(n, f.pixels8.data());
}

bool open_window(wl_display* d, Floor& f, const Shape& s) {
    wl_registry* registry = wl_display_get_registry(d);
    wl_registry_add_listener(registry, &registry_listener, &f);
    wl_display_roundtrip(d);
    if (!f.compositor || !f.shm || !f.wm) return false;
    xdg_wm_base_add_listener(f.wm, &wm_listener, nullptr);
    f.surface = wl_compositor_create_surface(f.compositor);
    xdg_surface* xs = xdg_wm_base_get_xdg_surface(f.wm, f.surface);
    xdg_surface_add_listener(xs, &surface_listener, &f);
    xdg_toplevel* top = xdg_surface_get_toplevel(xs);
    xdg_toplevel_add_listener(top, &toplevel_listener, &f);
    xdg_toplevel_set_title(top, "full_change");
    xdg_toplevel_set_app_id(top, "full_change");
    wl_surface_commit(f.surface);
    while (!f.configured)
        if (wl_display_dispatch(d) < 0) return false;
    return make_buffers(f, s.width * s.scale, s.height * s.scale);
}

}  // namespace

int main(int argc, char** argv) {
    Frame frame{};
    if (argc != 3 || !workload_named(argv[1], &frame.workload)) {
        std::fprintf(stderr, "usage: wayland_floor_full_change plasma|fire|palette|hd32 FPS\n");
        return 2;
    }
    const int32_t fps = std::atoi(argv[2]);
    const Shape s = frame.shape = shape_of(frame.workload);
    if (s.depth == 32) frame.pixels32.resize(static_cast<size_t>(s.width) * s.height);
    else frame.pixels8.resize(static_cast<size_t>(s.width) * s.height);
    pixels_of(frame.workload, 0, frame.palette);
    if (s.depth == 8) draw8(frame.workload, 0, frame.pixels8.data(), s.width);
    wl_display* d = wl_display_connect(nullptr);
    Floor f;
    if (!d || !open_window(d, f, s)) return 1;
    TimeLog log;
    const Clock::time_point start = Clock::now();
    int32_t n = 0;
    bool alive = true;
    for (; alive && !f.closed; ++n) {
        draw(frame, n);
        log.completed(n);
        bool fresh = true;  // the newest frame waits to be committed
        const Clock::time_point due = start + std::chrono::nanoseconds(int64_t{n + 1} * 1000000000 / std::max(fps, 1));
        do {
            if (fresh && f.frame_ready && present(d, f, frame)) fresh = false;
            const int64_t left =
                fps > 0 ? std::chrono::duration_cast<std::chrono::nanoseconds>(due - Clock::now()).count() : 0;
            alive = pump(d, std::max<int64_t>(left, 0));
            if (fresh && f.frame_ready && present(d, f, frame)) fresh = false;
        } while (alive && !f.closed && fps > 0 && Clock::now() < due);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("completed %d committed %d seconds %.3f\n", n, f.committed, seconds);
    wl_display_disconnect(d);
    return alive ? 0 : 1;
}
