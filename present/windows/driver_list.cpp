// The back ends tried on the Windows desktop, in order.
#include "present/windows/drivers.h"

namespace pscreen {

namespace {
const PresentationDriver* const DRIVER_LIST[] = {&DIRECTX_DRIVER, &GDI_DRIVER, &OPENGL_DRIVER};
}  // namespace

std::span<const PresentationDriver* const> platform_driver_list() { return DRIVER_LIST; }

}  // namespace pscreen
