// The headless back end: drawing goes on in page memory and nothing is shown.
#include "input/key_queue.h"
#include "screen/presentation.h"

namespace pscreen {

const PresentationDriver NULL_DRIVER = {
    .name = "Null",
    .lock = driver_plain_lock,
    .unlock = driver_plain_unlock,
    .set_palette_entry = driver_ignore_palette_entry,
    .take_keys = take_typed_keys,
};

}  // namespace pscreen
