// PNG encoding through libpng, in a plain function with trivial locals because libpng reports
// errors by longjmp. Screens are flat, repetitive pictures: the fastest zlib level already packs
// them well, and palette images are left unfiltered as the PNG authors advise.
#include "image/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <vector>

namespace pscreen {

namespace {

struct PngWriteJob {
    std::FILE* file;
    const RasterImage* image;
    png_bytepp rows;
    char fault[200];
};

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngWriteJob*>(png_get_error_ptr(png));
    std::snprintf(job->fault, sizeof job->fault, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void set_palette(png_structp png, png_infop info, const RasterImage& image) {
    png_color colours[PNG_MAX_PALETTE_LENGTH];
    const size_t count = image.palette.size() < PNG_MAX_PALETTE_LENGTH ? image.palette.size() : PNG_MAX_PALETTE_LENGTH;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = image.palette[i];
        colours[i] = png_color{static_cast<png_byte>(c), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c >> 16)};
    }
    png_set_PLTE(png, info, colours, static_cast<int>(count));
}

// false: job->fault says why. png and info are the caller's, who destroys them.
bool encode(PngWriteJob* job, png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    const RasterImage& image = *job->image;
    png_init_io(png, job->file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 image.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (image.indexed) set_palette(png, info, image);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, image.indexed ? PNG_FILTER_NONE : PNG_FILTER_SUB);
    png_write_info(png, info);
    png_write_image(png, job->rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

bool write_png(const RasterImage& image, std::FILE* file, std::string& fault) {
    const size_t row_bytes = static_cast<size_t>(image_row_bytes(image));
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    // libpng takes the rows as writable though it only reads them.
    auto* pixels = const_cast<uint8_t*>(image.pixels.data());
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = pixels + y * row_bytes;
    PngWriteJob job{file, &image, rows.data(), ""};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = png && info && encode(&job, png, info);
    png_destroy_write_struct(&png, &info);
    if (!ok) fault = job.fault[0] ? job.fault : "libpng could not start (out of memory)";
    return ok;
}

}  // namespace pscreen
