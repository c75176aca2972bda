// The floor of the full-change comparison (scripts/compare-full-change.sh): what showing such a
// frame must cost on X11 whatever library does it. The frame (full_change.h) is converted through
// the palette and scaled in one pass straight into a shared-memory image (the 32-bit frame drawn
// into it directly), put with XShmPutImage, and the server's report that it has read the image
// is awaited before the next frame writes it. Paced and ended as pscreen_full_change (a key or the
// close box; its times logged as there, full_change.h); prints "completed C seconds T".
// Usage: floor_full_change plasma|fire|palette|hd32 FPS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <vector>

#include "full_change.h"

using namespace full_change;

namespace {

// The 8-bit frame through the palette (to 0x00RRGGBB) into the image, each pixel scale x scale.
void convert_scaled(const uint8_t* frame, const Shape& s, const uint32_t* palette, XImage* image) {
    const int32_t out_w = s.width * s.scale;
    for (int32_t y = 0; y < s.height; ++y) {
        auto* first = reinterpret_cast<uint32_t*>(image->data + (y * s.scale) * image->bytes_per_line);
        const uint8_t* in = frame + y * s.width;
        for (int32_t x = 0; x < s.width; ++x)
            for (int32_t k = 0; k < s.scale; ++k) first[x * s.scale + k] = palette[in[x]];
        for (int32_t k = 1; k < s.scale; ++k)
            std::copy(first, first + out_w,
                      reinterpret_cast<uint32_t*>(image->data + (y * s.scale + k) * image->bytes_per_line));
    }
}

// The palette as the visual's pixels (red high, blue low).
void pixels_of(Workload w, int32_t n, uint32_t out[256]) {
    uint32_t packed[256];
    palette_of(w, n, packed);
    for (int i = 0; i < 256; ++i) out[i] = (packed[i] & 0xFF) << 16 | (packed[i] & 0xFF00) | (packed[i] >> 16 & 0xFF);
}

bool ended(Display* d) {
    bool end = false;
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == KeyPress || e.type == ClientMessage) end = true;
    }
    return end;
}

}  // namespace

int main(int argc, char** argv) {
    Workload w = Workload::plasma;
    if (argc != 3 || !workload_named(argv[1], &w)) {
        std::fprintf(stderr, "usage: floor_full_change plasma|fire|palette|hd32 FPS\n");
        return 2;
    }
    const int32_t fps = std::atoi(argv[2]);
    const Shape s = shape_of(w);
    const unsigned out_w = static_cast<unsigned>(s.width * s.scale), out_h = static_cast<unsigned>(s.height * s.scale);
    Display* d = XOpenDisplay(nullptr);
    if (!d || !XShmQueryExtension(d) || DefaultDepth(d, DefaultScreen(d)) != 24) return 1;
    const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, out_w, out_h, 0, 0, 0);
    XStoreName(d, window, "full_change");
    XSelectInput(d, window, KeyPressMask);
    XMapWindow(d, window);
    XShmSegmentInfo shm{};
    XImage* image = XShmCreateImage(d, DefaultVisual(d, DefaultScreen(d)), 24, ZPixmap, nullptr, &shm, out_w, out_h);
    shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * out_h, IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    XShmAttach(d, &shm);
    XSync(d, False);
    shmctl(shm.shmid, IPC_RMID, nullptr);
    const GC gc = XCreateGC(d, window, 0, nullptr);
    std::vector<uint8_t> frame(static_cast<size_t>(s.width) * s.height);
    uint32_t palette[256];
    pixels_of(w, 0, palette);
    if (s.depth == 8) draw8(w, 0, frame.data(), s.width);
    TimeLog log;
    const Clock::time_point start = Clock::now();
    int32_t n = 0;
    for (; !ended(d); ++n) {
        if (s.depth == 32) {
            draw32(n, reinterpret_cast<uint32_t*>(image->data), image->bytes_per_line);
            tag32(n, reinterpret_cast<uint32_t*>(image->data));
        } else {
            if (w == Workload::palette) pixels_of(w, n, palette);
            else {
                draw8(w, n, frame.data(), s.width);
                tag8(n, frame.data());
            }
            convert_scaled(frame.data(), s, palette, image);
        }
        log.completed(n);
        XShmPutImage(d, window, gc, image, 0, 0, 0, 0, out_w, out_h, False);
        XSync(d, False);  // the server has read the image: the next frame may write it
        pace(start, n, fps);
    }
    std::printf("completed %d seconds %.3f\n", n, std::chrono::duration<double>(Clock::now() - start).count());
    XShmDetach(d, &shm);
    shmdt(shm.shmaddr);
    XCloseDisplay(d);
    return 0;
}
