// The back ends of a build for the web: the browser page alone.
#include "present/web/web_driver.h"
#include "screen/presentation.h"

namespace pscreen {

namespace {
const PresentationDriver* const WEB_DRIVERS[] = {&WEB_DRIVER};
}  // namespace

std::span<const PresentationDriver* const> platform_driver_list() { return WEB_DRIVERS; }

}  // namespace pscreen
