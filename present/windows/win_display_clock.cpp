// The Windows display clock: DwmGetCompositionTimingInfo (loaded at run time, so systems without
// a compositor still start) read on the performance counter, checked by the display pacer.
#include "present/windows/win_api.h"

#include <dwmapi.h>
#include <mmsystem.h>

#include "present/display_pacer.h"
#include "present/windows/win_display_clock.h"
#include "screen/frame_stats.h"
#include "screen/graphics_context.h"

namespace pscreen {

namespace {

using TimingInfoFn = HRESULT(WINAPI*)(HWND, DWM_TIMING_INFO*);

// The update thread's own.
DisplayPacer pacer = display_pacer(0);
// The retrace wait's, on the program's thread of an OpenGL screen (which has no update thread).
DisplayPacer retrace_clock = display_pacer(0);

int64_t counter_frequency() {
    static const int64_t frequency = [] {
        LARGE_INTEGER f{};
        return QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : 1;
    }();
    return frequency;
}

// Counter ticks in nanoseconds, without overflow for any uptime.
int64_t counter_ns(uint64_t ticks) {
    const auto f = static_cast<uint64_t>(counter_frequency());
    return static_cast<int64_t>((ticks / f) * 1000000000ULL + (ticks % f) * 1000000000ULL / f);
}

int64_t now_ns() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return counter_ns(static_cast<uint64_t>(now.QuadPart));
}

TimingInfoFn timing_info() {
    static const TimingInfoFn function = [] {
        const HMODULE module = LoadLibraryA("dwmapi.dll");  // kept for the process
        return module ? reinterpret_cast<TimingInfoFn>(
                            reinterpret_cast<void*>(GetProcAddress(module, "DwmGetCompositionTimingInfo")))
                      : nullptr;
    }();
    return function;
}

// The compositor's last vertical blank; not asked once the pacer stopped believing it.
VblankReading read_vblank(const DisplayPacer& p) {
    const TimingInfoFn function = p.clock_untrusted ? nullptr : timing_info();
    if (!function) return VblankReading{};
    DWM_TIMING_INFO info{};
    info.cbSize = sizeof info;
    if (FAILED(function(nullptr, &info)) || info.qpcRefreshPeriod == 0) return VblankReading{};
    return VblankReading{true, counter_ns(info.qpcVBlank), counter_ns(info.qpcRefreshPeriod)};
}

// The display's rate from its current settings, else as the back end found it; 0 when unknown.
int32_t display_rate() {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    // 0 and 1 stand for the hardware's default, not for a rate.
    if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
        return static_cast<int32_t>(mode.dmDisplayFrequency);
    return current_context && current_context->refresh_rate > 0 ? current_context->refresh_rate : 0;
}

}  // namespace

void windows_pacing_start() { pacer = display_pacer(display_rate()); }

int32_t windows_display_wait_ms() {
    return pacer_wait_ms(pacer, now_ns(), read_vblank(pacer), frame_counts().completed);
}

void windows_present_stepped(bool changed_window) {
    pacer_stepped(pacer, now_ns(), read_vblank(pacer), frame_counts().completed, changed_window);
}

void windows_retrace_clock_start() { retrace_clock = display_pacer(display_rate()); }

void windows_sleep_to_next_refresh() {
    const int64_t now = now_ns();
    const int64_t next = pacer_refresh(retrace_clock, now, read_vblank(retrace_clock)).next_ns;
    // Sleeps end on the millisecond at best: what is left after one is slept again.
    for (int64_t left = next - now; left > 0; left = next - now_ns())
        Sleep(static_cast<DWORD>((left + 999999) / 1000000));
}

void windows_fine_timer(bool fine) {
    // Each end matches a begin: a thread whose window never came ends without one, and a stop may
    // follow a failed start.
    static bool on = false;
    if (fine == on) return;
    on = fine;
    if (fine) timeBeginPeriod(1);
    else timeEndPeriod(1);
}

}  // namespace pscreen
