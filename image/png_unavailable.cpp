// The PNG reader and writer of builds made without libpng (PSCREEN_PNG=OFF): both refuse with one
// clear reason, and BMP and PCX still work.
#include "image/png_reader.h"
#include "image/png_writer.h"

namespace pscreen {

namespace {
constexpr const char* NOT_AVAILABLE = "PNG not available in this build";
}  // namespace

bool read_png(std::span<const uint8_t>, RasterImage&, std::string& fault) {
    fault = NOT_AVAILABLE;
    return false;
}

bool write_png(const RasterImage&, std::FILE*, std::string& fault) {
    fault = NOT_AVAILABLE;
    return false;
}

}  // namespace pscreen
