// The headless back end: drawing goes on in page memory and nothing is shown.
#include "present/driver.h"

namespace {
void nothing() {}
void no_palette(int32_t, int32_t, int32_t, int32_t) {}
}  // namespace

const PresentationDriver NULL_DRIVER = {
    "Null", nullptr, nullptr, nothing, nothing, no_palette, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
