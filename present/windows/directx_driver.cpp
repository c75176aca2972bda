// "DirectX": DirectDraw presents the visible page and DirectInput reads the keyboard, both loaded
// at run time so that a desktop without them is served by the next back end.
#include "present/windows/win_api.h"
// Defines the interface and device GUIDs here instead of linking a GUID library.
#include <initguid.h>
#include "present/windows/window_data_directx.h"

#include <cstring>
#include <utility>
#include <vector>

#include "present/damage.h"
#include "present/display_modes.h"
#include "present/window_system.h"
#include "present/windows/directx_rules.h"
#include "present/windows/drivers.h"
#include "present/windows/win_display_clock.h"
#include "present/windows/win_window.h"
#include "screen/frame_stats.h"
#include "screen/graphics_context.h"
#include "screen/presentation.h"
#include "screen/screen.h"

namespace pscreen {

namespace {

using DirectDrawCreateFn = HRESULT(WINAPI*)(GUID*, LPDIRECTDRAW*, IUnknown*);
using DirectInputCreateFn = HRESULT(WINAPI*)(HINSTANCE, DWORD, LPDIRECTINPUTA*, LPUNKNOWN);

constexpr DWORD DIRECTINPUT_VERSION_USED = 0x0300;

// The back end's one record; a window start resets it with one assignment.
DirectXWindowData dx;

template <typename T>
void release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

bool fullscreen_requested() { return open_asks(window_state.flags, SCREEN_FULLSCREEN); }

// Object i reports key i in byte i of a 256-byte state.
void build_key_format() {
    for (int i = 0; i < DIRECTX_KEY_OBJECTS; ++i) {
        dx.key_objects[i].pguid = &GUID_Key;
        dx.key_objects[i].dwOfs = static_cast<DWORD>(i);
        dx.key_objects[i].dwType = DIDFT_BUTTON | DIDFT_OPTIONAL | DIDFT_MAKEINSTANCE(i);
        dx.key_objects[i].dwFlags = 0;
    }
    dx.key_format.dwSize = sizeof dx.key_format;
    dx.key_format.dwObjSize = sizeof(DIOBJECTDATAFORMAT);
    dx.key_format.dwFlags = DIDF_RELAXIS;
    dx.key_format.dwDataSize = DIRECTX_KEY_OBJECTS;
    dx.key_format.dwNumObjs = DIRECTX_KEY_OBJECTS;
    dx.key_format.rgodf = dx.key_objects;
}

bool set_mode(int32_t height, int32_t depth) {
    const WindowState& ws = window_state;
    const DWORD vga = (ws.width == 320 && height == 200 && depth == 8) ? DDSDM_STANDARDVGAMODE : 0;
    return dx.ddraw->SetDisplayMode(static_cast<DWORD>(ws.width), static_cast<DWORD>(height), static_cast<DWORD>(depth),
                                    static_cast<DWORD>(ws.refresh_rate), vga) == DD_OK;
}

// Finds a display mode that holds the screen, taller if need be; the picture is centred in it.
bool search_display_mode() {
    const WindowState& ws = window_state;
    int32_t h = ws.height;
    for (;;) {
        if (set_mode(h, ws.depth)) break;
        if (const int32_t twin = twin_depth(ws.depth); twin != 0 && set_mode(h, twin)) break;
        h = next_mode_height(h);
        if (h == 0) return false;
    }
    dx.vertical_offset = (h - ws.height) / 2;
    return true;
}

IDirectDrawSurface* create_offscreen(DWORD memory, int32_t width, int32_t height) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    IDirectDrawSurface* surface = nullptr;
    if (dx.ddraw->CreateSurface(&desc, &surface, nullptr) != DD_OK) return nullptr;
    return surface;
}

// A restored surface has lost its content, so the whole picture is drawn again.
void restore_if_lost(IDirectDrawSurface* surface) {
    if (surface && surface->IsLost() == DDERR_SURFACELOST && surface->Restore() == DD_OK) damage_repaint_all();
}

// Sets up (or ends) widening for a picture shown at placed. A surface that has not followed the
// page meanwhile (the new scaled one, or the off-screen one after scaling) is drawn again in full.
void prepare_scaling(PixelRect placed) {
    const WindowState& ws = window_state;
    if (dx.scaled) damage_repaint_all();
    release(dx.scaled);
    dx.page_pixels.clear();
    if (placed.width == ws.width && placed.height == ws.height) return;
    damage_repaint_all();
    if (!scaler_setup(dx.scaler, ws.width, ws.height, placed.width, placed.height, dx.display_bytes)) return;
    dx.scaled = create_offscreen(DDSCAPS_SYSTEMMEMORY, placed.width, placed.height);
    if (!dx.scaled) return;
    dx.page_pitch = ws.width * dx.display_bytes;
    dx.page_pixels.assign(static_cast<size_t>(dx.page_pitch) * static_cast<size_t>(ws.height), 0);
}

// Copies rectangles of the shown picture (count of them; the whole picture when rects is null)
// from the surface that holds it to the client area; a moved picture gets its bars and is copied
// whole, or, newly scaled, at the next present.
void copy_to_window(const PixelRect* rects, int32_t count) {
    if (!dx.offscreen || !dx.display || !windows_window.window) return;
    const WindowState& ws = window_state;
    bool moved = false;
    const PixelRect placed = client_picture(windows_window.window, &dx.picture, &moved);
    if (moved || dx.bars_stale) {
        if (dx.fullscreen) {
            // Exclusive: the display itself is cleared, the picture then covers its part.
            DDBLTFX fill{};
            fill.dwSize = sizeof fill;
            dx.display->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
        } else {
            paint_bars(windows_window.window, placed);
        }
        dx.bars_stale = false;
    }
    if (placed.width < 1) return;  // minimised
    if (moved) {
        prepare_scaling(placed);
        rects = nullptr;
    }
    IDirectDrawSurface* from = dx.offscreen;
    if (placed.width != ws.width || placed.height != ws.height) {
        if (!dx.scaled || moved) return;
        from = dx.scaled;
    }
    const PixelRect whole{0, 0, placed.width, placed.height};
    if (!rects) {
        rects = &whole;
        count = 1;
    }
    POINT origin{placed.x, placed.y};
    ClientToScreen(windows_window.window, &origin);
    for (int32_t i = 0; i < count; ++i) {
        const PixelRect& r = rects[i];
        if (r.width <= 0 || r.height <= 0) continue;
        RECT target{origin.x + r.x, origin.y + r.y, origin.x + r.x + r.width, origin.y + r.y + r.height};
        RECT source{r.x, r.y, r.x + r.width, r.y + r.height};
        dx.display->Blt(&target, from, &source, DDBLT_WAIT, nullptr);
    }
}

void directx_window_stop() {
    const WindowState& ws = window_state;
    if (dx.keyboard) {
        dx.keyboard->Unacquire();
        release(dx.keyboard);
    }
    release(dx.dinput);
    if (dx.ddraw && dx.fullscreen) {
        if (dx.display) {
            DDBLTFX fill{};
            fill.dwSize = sizeof fill;
            fill.dwFillColor = 0;
            RECT area{0, 0, ws.width, ws.height};
            dx.display->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
        }
        dx.ddraw->RestoreDisplayMode();
        dx.ddraw->SetCooperativeLevel(windows_window.window, DDSCL_NORMAL);
    }
    dx.drawing = nullptr;
    // The window leaves the screen before the DirectDraw objects are released, which can take a
    // tenth of a second (Wine); in full screen the desktop's mode is back by now.
    destroy_window();
    release(dx.palette);
    release(dx.scaled);
    release(dx.offscreen);
    release(dx.display);
    release(dx.clipper);
    release(dx.ddraw);
    if (dx.ddraw_module) FreeLibrary(dx.ddraw_module);
    if (dx.dinput_module) FreeLibrary(dx.dinput_module);
    dx = DirectXWindowData{};
}

// Loads DirectDraw and DirectInput and creates their objects; false when either is missing.
bool load_directx() {
    dx.ddraw_module = LoadLibraryA("ddraw.dll");
    dx.dinput_module = LoadLibraryA("dinput.dll");
    if (!dx.ddraw_module || !dx.dinput_module) {
        start_failure("cannot load %s", dx.ddraw_module ? "dinput.dll" : "ddraw.dll");
        return false;
    }
    const auto ddraw_create = reinterpret_cast<DirectDrawCreateFn>(
        reinterpret_cast<void*>(GetProcAddress(dx.ddraw_module, "DirectDrawCreate")));
    const auto dinput_create = reinterpret_cast<DirectInputCreateFn>(
        reinterpret_cast<void*>(GetProcAddress(dx.dinput_module, "DirectInputCreateA")));
    if (!ddraw_create || !dinput_create) return false;

    IDirectDraw* first = nullptr;
    if (ddraw_create(nullptr, &first, nullptr) != DD_OK || !first) {
        start_failure("DirectDraw refused to start");
        return false;
    }
    const HRESULT second = first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dx.ddraw));
    first->Release();
    if (second != S_OK || !dx.ddraw) return false;
    return dinput_create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION_USED, &dx.dinput, nullptr) == DI_OK;
}

// The window and the cooperation it asks of DirectDraw: exclusive in a display mode of its own
// in full screen, clipped to the window otherwise.
bool create_window_for_mode() {
    const HWND window = dx.fullscreen ? create_fullscreen_window()
                                      : create_framed_window(!open_asks(window_state.flags, SCREEN_NO_SWITCH));
    if (!window) return false;
    if (dx.fullscreen) {
        if (dx.ddraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT) != DD_OK)
            return false;
        // Where the display offers no mode that holds the screen, it keeps its own and the
        // picture is stretched over it.
        dx.desktop_mode = !search_display_mode();
        dx.vertical_offset = dx.desktop_mode ? 0 : dx.vertical_offset;
        return true;
    }
    if (dx.ddraw->SetCooperativeLevel(window, DDSCL_NORMAL) != DD_OK) return false;
    if (dx.ddraw->CreateClipper(0, &dx.clipper, nullptr) != DD_OK) return false;
    dx.vertical_offset = 0;
    return dx.clipper->SetHWnd(0, window) == DD_OK;
}

// The display surface and the surface the converter writes: the display itself in full screen,
// an off-screen copy in a window.
bool create_surfaces() {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (dx.ddraw->CreateSurface(&desc, &dx.display, nullptr) != DD_OK) return false;
    if (dx.fullscreen && !dx.desktop_mode) {
        dx.drawing = dx.display;
        return true;
    }
    if (!dx.fullscreen && dx.display->SetClipper(dx.clipper) != DD_OK) return false;
    // Video memory makes the per-tick copy a device-side one; where it is refused, system memory
    // still serves.
    dx.offscreen = create_offscreen(DDSCAPS_VIDEOMEMORY, window_state.width, window_state.height);
    if (!dx.offscreen) dx.offscreen = create_offscreen(DDSCAPS_SYSTEMMEMORY, window_state.width, window_state.height);
    dx.drawing = dx.offscreen;
    return dx.offscreen != nullptr;
}

// The display's palette (8-bit displays) and the converter for its format; false for a format no
// converter serves.
bool choose_display_format() {
    WindowState& ws = window_state;
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    if (dx.display->GetPixelFormat(&format) != DD_OK || (format.dwFlags & DDPF_RGB) == 0) return false;
    if (format.dwRGBBitCount == 8) {
        auto* entries = reinterpret_cast<PALETTEENTRY*>(ws.palette_entries);
        if (dx.ddraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &dx.palette, nullptr) != DD_OK)
            return false;
        dx.display->SetPalette(dx.palette);
        ws.palette_changed = false;
    }
    dx.display_bytes = static_cast<int32_t>((format.dwRGBBitCount + 7) / 8);
    const int32_t bits = display_format_bits(format.dwRGBBitCount, format.dwGBitMask);
    ws.converter = select_converter(bits, display_channel_order(bits, format.dwRBitMask));
    return ws.converter != nullptr;
}

bool acquire_keyboard() {
    build_key_format();
    if (dx.dinput->CreateDevice(GUID_SysKeyboard, &dx.keyboard, nullptr) != DI_OK || !dx.keyboard) return false;
    if (dx.keyboard->SetDataFormat(&dx.key_format) != DI_OK) return false;
    return SUCCEEDED(dx.keyboard->Acquire());
}

int32_t directx_window_start() {
    dx = DirectXWindowData{};
    dx.fullscreen = fullscreen_requested();
    if (!load_directx() || !create_window_for_mode() || !create_surfaces() || !choose_display_format()) return -1;
    DWORD frequency = 0;
    if (dx.ddraw->GetMonitorFrequency(&frequency) == DD_OK && current_context)
        current_context->refresh_rate = static_cast<int32_t>(frequency);
    windows_pacing_start();  // a full-screen mode may have its own rate
    SetForegroundWindow(windows_window.window);
    return acquire_keyboard() ? 0 : -1;
}

void directx_window_paint() {
    dx.bars_stale = true;
    copy_to_window(nullptr, 0);
}

// Converts the changed rectangles into the surface that holds the picture (widened into the
// scaled one when the picture is scaled) and names in shown where they are in the shown picture;
// false when a surface could not be locked.
bool draw_changes(const Damage& damage, PixelRect* shown) {
    const WindowState& ws = window_state;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (dx.scaled) {
        // Converted at page size in memory, then widened.
        for (int32_t i = 0; i < damage.count; ++i)
            convert_rect(ws.converter, dx.display_bytes, dx.page_pixels.data(), dx.page_pitch, damage.rects[i]);
        if (dx.scaled->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK) return false;
        for (int32_t i = 0; i < damage.count; ++i) {
            const DisplayRect& r = damage.rects[i];
            shown[i] =
                scaler_run(dx.scaler, dx.page_pixels.data(), dx.page_pitch, static_cast<uint8_t*>(desc.lpSurface),
                           desc.lPitch, PixelRect{r.left, r.top, r.right - r.left, r.bottom - r.top});
        }
        dx.scaled->Unlock(nullptr);
        return true;
    }
    if (dx.drawing->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK) return false;
    auto* surface = static_cast<uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(desc.lPitch) * dx.vertical_offset;
    for (int32_t i = 0; i < damage.count; ++i) {
        const DisplayRect& r = damage.rects[i];
        convert_rect(ws.converter, dx.display_bytes, surface, desc.lPitch, r);
        shown[i] = PixelRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    dx.drawing->Unlock(nullptr);
    return true;
}

void poll_keyboard(GraphicsContext* ctx) {
    BYTE keys[DIRECTX_KEY_OBJECTS];
    const HRESULT result = dx.keyboard->GetDeviceState(sizeof keys, keys);
    if (result == DIERR_NOTACQUIRED || result == DIERR_INPUTLOST) {
        dx.keyboard->Acquire();
    } else if (result == DI_OK) {
        for (int i = 0; i < 128; ++i) ctx->key_down[i] = ((keys[i] | keys[i + 128]) & 0x80) ? 1 : 0;
    }
}

// Brings the visible page's changes to the display; true when it changed the window.
bool directx_present() {
    WindowState& ws = window_state;
    const bool active = ws.focused.load(std::memory_order_relaxed);
    if (!active && dx.fullscreen) return false;  // the marks stay until the focus returns

    restore_if_lost(dx.display);
    restore_if_lost(dx.offscreen);
    restore_if_lost(dx.scaled);
    if (ws.palette_changed && dx.palette) {
        dx.palette->SetEntries(0, 0, 256, reinterpret_cast<PALETTEENTRY*>(ws.palette_entries));
        ws.palette_changed = false;
    }

    // Only what differs from the last present is converted and copied.
    const Damage damage = damage_take();
    PixelRect shown[DAMAGE_MAX_RECTS] = {};
    if (damage.count != 0 && !draw_changes(damage, shown)) {
        // The marks stay, and the next present draws their lines in full; the frame waits for it.
        damage_forget();
        copy_to_window(shown, 0);
        return false;
    }
    clear_dirty_marks();
    copy_to_window(shown, damage.count);  // nothing to copy without an off-screen surface
    frame_shown();
    return damage.count > 0;
}

void directx_present_step() {
    GraphicsContext* ctx = current_context;
    const bool changed = ctx && dx.drawing && directx_present();
    if (ctx && dx.keyboard && ctx->key_down && window_state.focused.load(std::memory_order_relaxed)) poll_keyboard(ctx);
    windows_present_stepped(changed);
}

const WindowHooks DIRECTX_HOOKS = threaded_windows_hooks({
    .window_start = directx_window_start,
    .window_stop = directx_window_stop,
    .window_paint = directx_window_paint,
    .present_step = directx_present_step,
    .handle_events = windows_handle_events,
    .keys_by_polling = true,  // DirectInput's device state
});

int32_t directx_start(const char* title, int32_t width, int32_t height, int32_t depth, int32_t refresh_rate,
                      int32_t flags) {
    return windows_start(&DIRECTX_HOOKS, title, width, height, depth, refresh_rate, flags);
}

// A frame waiting for the display: right after the update thread, paced by the display, showed
// it. Else the display's own vertical blank, through a reference of its own to the DirectDraw
// object and its library, taken under the lock: a switch may replace them meanwhile, and the
// update thread must not be kept out for the refresh the wait lasts.
void directx_wait_retrace() {
    if (frame_waiting()) {
        window_wait_retrace();
        return;
    }
    IDirectDraw2* ddraw = nullptr;
    HMODULE module = nullptr;
    {
        PresentationLock lock;
        if (dx.ddraw && GetModuleHandleExA(0, "ddraw.dll", &module)) {
            ddraw = dx.ddraw;
            ddraw->AddRef();
        }
    }
    const bool waited = ddraw && ddraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr) == DD_OK;
    if (ddraw) ddraw->Release();
    if (module) FreeLibrary(module);
    if (!waited) window_wait_retrace();
}

struct ModeSearch {
    int32_t depth;
    std::vector<int32_t> modes;
};

HRESULT WINAPI collect_mode(LPDDSURFACEDESC desc, LPVOID context) {
    auto* search = static_cast<ModeSearch*>(context);
    const int32_t bits = display_format_bits(desc->ddpfPixelFormat.dwRGBBitCount, desc->ddpfPixelFormat.dwGBitMask);
    int32_t mode = 0;
    if (bits == search->depth && pack_mode(desc->dwWidth, desc->dwHeight, &mode)) search->modes.push_back(mode);
    return DDENUMRET_OK;
}

// Through the running back end's DirectDraw object, which the lock keeps from being replaced by a
// switch meanwhile, or through one of its own when none exists.
int32_t* directx_list_modes(int32_t depth, int32_t* count) {
    ModeSearch search{depth, {}};
    {
        PresentationLock lock;
        if (dx.ddraw) dx.ddraw->EnumDisplayModes(0, nullptr, &search, collect_mode);
    }
    if (search.modes.empty()) {
        if (const HMODULE module = LoadLibraryA("ddraw.dll")) {
            const auto create = reinterpret_cast<DirectDrawCreateFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "DirectDrawCreate")));
            IDirectDraw* ddraw = nullptr;
            if (create && create(nullptr, &ddraw, nullptr) == DD_OK && ddraw) {
                ddraw->EnumDisplayModes(0, nullptr, &search, collect_mode);
                ddraw->Release();
            }
            FreeLibrary(module);
        }
    }
    return mode_array(std::move(search.modes), count);
}

}  // namespace

int32_t twin_depth(int32_t depth) {
    switch (depth) {
        case 15: return 16;
        case 16: return 15;
        case 24: return 32;
        case 32: return 24;
        default: return 0;
    }
}

int32_t next_mode_height(int32_t height) {
    for (const int32_t h : {240, 480, 600, 768, 1024})
        if (h > height) return h;
    return 0;
}

const PresentationDriver DIRECTX_DRIVER = threaded_driver_row({
    .name = "DirectX",
    .start = directx_start,
    .stop = window_system_stop,
    .wait_retrace = directx_wait_retrace,  // the display's own vertical blank
    .list_modes = directx_list_modes,
});

}  // namespace pscreen
