// The choice of presentation back end when a screen opens. The choice reaches the back ends only
// through their rows: NULL_DRIVER and platform_driver_list.
#pragma once

#include <cstdint>
#include <span>

#include "screen/presentation.h"

namespace pscreen {

// The selectable back ends of this platform, in the order they are tried.
std::span<const PresentationDriver* const> driver_list();
// Replaces the list (tests use fake back ends); an empty span restores the platform's own list.
void set_driver_list(std::span<const PresentationDriver* const> list);

// Name of the environment variable that names a preferred back end.
inline constexpr const char* DRIVER_ENV = "SCREEN_DRIVER";

// Starts a back end for the current screen and sets its driver; 0 on success, -1 if none started.
int32_t choose_driver(int32_t flags, int32_t refresh_rate);
// After choose_driver failed: which back ends were tried and why each did not start, on one line.
const char* driver_failure_text();
// Name of the environment variable that, set to 1, prints each back-end attempt to standard error.
inline constexpr const char* DIAGNOSTICS_ENV = "SCREEN_DIAGNOSTICS";

}  // namespace pscreen
