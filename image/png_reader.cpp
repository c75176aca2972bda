// PNG decoding through libpng. libpng reports errors by longjmp, which must not cross a frame with
// C++ objects to destroy: the two steps that may jump (the header, then the rows) are plain
// functions whose locals are all trivial, working on a job record that the caller owns. The C++
// wrapper allocates between the steps and always destroys libpng's state.
#include "image/png_reader.h"

#include <png.h>

#include "image/image_limits.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace pscreen {

namespace {

struct PngReadJob {
    const uint8_t* data;
    size_t size;
    size_t offset;
    png_structp png;
    png_infop info;
    int32_t width;
    int32_t height;
    bool indexed;
    size_t row_bytes;
    png_color palette[PNG_MAX_PALETTE_LENGTH];
    int32_t palette_count;
    bool too_large;
    char fault[200];
};

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngReadJob*>(png_get_error_ptr(png));
    std::snprintf(job->fault, sizeof job->fault, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
    auto* job = static_cast<PngReadJob*>(png_get_io_ptr(png));
    if (length > job->size - job->offset) png_error(png, "the file ends early (truncated)");
    std::memcpy(out, job->data + job->offset, length);
    job->offset += length;
}

// Asks libpng for one byte per index, or for 8-bit RGB from anything else.
void choose_transforms(png_structp png, int colour_type, int bit_depth) {
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        png_set_packing(png);
    } else {
        if (bit_depth == 16) png_set_scale_16(png);
        if (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        png_set_strip_alpha(png);
    }
    png_set_interlace_handling(png);
}

// Step one: signature, header and palette; the transforms chosen. false: job->fault says why.
bool read_header(PngReadJob* job) {
    if (setjmp(png_jmpbuf(job->png))) return false;
    png_set_read_fn(job->png, job, read_from_memory);
    // libpng's own limit would call a picture past it damaged; the caps are checked here instead,
    // before any row is taken, and named as what they are.
    png_set_user_limits(job->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(job->png, job->info);
    const png_uint_32 w = png_get_image_width(job->png, job->info), h = png_get_image_height(job->png, job->info);
    job->width = static_cast<int32_t>(w);
    job->height = static_cast<int32_t>(h);
    if (!image_size_allowed(w, h)) {
        job->too_large = true;
        return false;
    }
    const int colour_type = png_get_color_type(job->png, job->info);
    job->indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
    if (job->indexed) {
        png_colorp colours = nullptr;
        int count = 0;
        if (png_get_PLTE(job->png, job->info, &colours, &count) == 0 || count < 1 || count > PNG_MAX_PALETTE_LENGTH)
            png_error(job->png, "the palette image has no palette");
        std::memcpy(job->palette, colours, sizeof(png_color) * static_cast<size_t>(count));
        job->palette_count = count;
    }
    choose_transforms(job->png, colour_type, png_get_bit_depth(job->png, job->info));
    png_read_update_info(job->png, job->info);
    job->row_bytes = png_get_rowbytes(job->png, job->info);
    if (job->row_bytes != (job->indexed ? 1u : 3u) * w) png_error(job->png, "libpng gave rows of an unexpected size");
    return true;
}

// Step two: every row into the caller's buffers, and the end of the stream.
bool read_rows(PngReadJob* job, png_bytepp rows) {
    if (setjmp(png_jmpbuf(job->png))) return false;
    png_read_image(job->png, rows);
    png_read_end(job->png, nullptr);
    return true;
}

// Frees libpng's state of a job whenever the decoding ends.
struct PngReadState {
    PngReadJob& job;
    ~PngReadState() { png_destroy_read_struct(&job.png, &job.info, nullptr); }
};

// Whether every chunk's declared length fits in what is left of the file. libpng takes a chunk's
// buffer at its declared length before reading the data, and over its own limit only warns, so a
// damaged length would ask for up to 2 GiB for a file of a hundred bytes.
bool chunk_lengths_fit(std::span<const uint8_t> file) {
    for (size_t at = 8; file.size() - at >= 8;) {
        const size_t length =
            size_t{file[at]} << 24 | size_t{file[at + 1]} << 16 | size_t{file[at + 2]} << 8 | file[at + 3];
        if (length > file.size() - at - 8) return false;
        if (std::memcmp(&file[at + 4], "IEND", 4) == 0) return true;
        at += 8 + length;
        if (file.size() - at < 4) return true;  // a cut checksum: libpng reports the file as truncated
        at += 4;
    }
    return true;
}

}  // namespace

bool read_png(std::span<const uint8_t> file, RasterImage& image, std::string& fault) {
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
        fault = "not a PNG file (no PNG signature)";
        return false;
    }
    if (!chunk_lengths_fit(file)) {
        fault = "damaged PNG: a chunk is longer than the file";
        return false;
    }
    PngReadJob job{};
    job.data = file.data();
    job.size = file.size();
    PngReadState state{job};
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, on_error, on_warning);
    if (job.png) job.info = png_create_info_struct(job.png);
    if (!job.png || !job.info) {
        fault = "libpng could not start (out of memory)";
        return false;
    }
    bool ok = read_header(&job);
    if (ok) {
        image = RasterImage{job.width, job.height, job.indexed, {}, {}};
        image.pixels.resize(job.row_bytes * static_cast<size_t>(job.height));
        std::vector<png_bytep> rows(static_cast<size_t>(job.height));
        for (size_t y = 0; y < rows.size(); ++y) rows[y] = image.pixels.data() + y * job.row_bytes;
        ok = read_rows(&job, rows.data());
    }
    if (!ok) {
        fault = job.too_large ? image_size_fault(job.width, job.height) : std::string("damaged PNG: ") + job.fault;
        return false;
    }
    for (int32_t i = 0; i < job.palette_count; ++i)
        image.palette.push_back(
            static_cast<uint32_t>(job.palette[i].red | job.palette[i].green << 8 | job.palette[i].blue << 16));
    return true;
}

}  // namespace pscreen
