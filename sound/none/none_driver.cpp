// The row that always opens: it plays nothing, and the sound thread's clock paces it, so tones
// and streams still take their time and sound_wait still waits as long as with a device.
#include "sound/sound_driver.h"

namespace pscreen {

namespace {
int32_t no_state;
void* none_open(int32_t, std::string&) { return &no_state; }
bool none_write(void*, const int16_t*, int32_t) { return true; }
void none_close(void*) {}
}  // namespace

const SoundDriver NONE_SOUND_DRIVER = {
    .name = "none",
    .only_with_env = nullptr,
    .open = none_open,
    .write = none_write,
    .underruns = nullptr,
    .pause = nullptr,
    .records_time = false,
    .close = none_close,
};

}  // namespace pscreen
