// Any bytes given to the PNG reader: it returns with a reason or a consistent picture, never
// reading or writing outside its buffers, and the picture draws onto a page.
#include "image/png_reader.h"
#include "image_fuzz.h"

using namespace pscreen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_image_reader(read_png, data, size);
}
