// The back ends tried on the Linux desktop, in order.
#include "present/x11/drivers.h"

namespace {
const PresentationDriver* const LINUX_DRIVERS[] = {&X11_DRIVER, &OPENGL_DRIVER};
}  // namespace

const std::span<const PresentationDriver* const> DRIVER_LIST{LINUX_DRIVERS};
