// The back ends tried on the Windows desktop, in order.
#include "present/driver.h"
#include "present/windows/drivers.h"

namespace {
const PresentationDriver* const WINDOWS_DRIVERS[] = {&DIRECTX_DRIVER, &GDI_DRIVER, &OPENGL_DRIVER};
}  // namespace

extern const std::span<const PresentationDriver* const> DRIVER_LIST;
const std::span<const PresentationDriver* const> DRIVER_LIST{WINDOWS_DRIVERS};
