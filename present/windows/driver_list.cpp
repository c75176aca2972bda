// The back ends tried on the Windows desktop, in order.
#include "present/windows/drivers.h"

namespace {
const PresentationDriver* const WINDOWS_DRIVERS[] = {&DIRECTX_DRIVER, &GDI_DRIVER, &OPENGL_DRIVER};
}  // namespace

const std::span<const PresentationDriver* const> DRIVER_LIST{WINDOWS_DRIVERS};
