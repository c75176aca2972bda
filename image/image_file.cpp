// The formats as one table: extension, signature, reader, writer. A new format is a new row.
#include "image/image_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "image/bmp_reader.h"
#include "image/bmp_writer.h"
#include "image/image_limits.h"
#include "image/pcx_reader.h"
#include "image/png_reader.h"
#include "image/png_writer.h"

namespace pscreen {

namespace {

// Loading takes the whole file into memory, gives it to the first FORMATS row that recognises its
// leading bytes, and pads the palette of the decoded picture. Saving picks the row by extension
// instead and hands its writer an open file. Steps that can fail return false and leave the reason
// in fault, which the callers pass on unchanged.
bool write_bmp(const RasterImage& image, std::FILE* file, std::string& fault) {
    const std::vector<uint8_t> bytes = encode_bmp(image);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return true;
    fault = std::strerror(errno);
    return false;
}

bool png_signature(std::span<const uint8_t> f) {
    static constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested first, so memcmp never reads past a short or empty file.
    return f.size() >= 8 && std::memcmp(f.data(), SIGNATURE, 8) == 0;
}
bool bmp_signature(std::span<const uint8_t> f) { return f.size() >= 2 && f[0] == 'B' && f[1] == 'M'; }
// The manufacturer byte, and a version byte that some program has written.
bool pcx_signature(std::span<const uint8_t> f) { return f.size() >= 2 && f[0] == 0x0A && f[1] <= 5; }

// One row per format. A writer must leave the file open, because save_image_file closes it
// afterwards.
struct ImageFormat {
    const char* extension;
    bool (*recognises)(std::span<const uint8_t> file);
    bool (*read)(std::span<const uint8_t> file, RasterImage& image, std::string& fault);
    bool (*write)(const RasterImage& image, std::FILE* file, std::string& fault);  // null: read only
};

// Rows are tried from the top. The three signatures differ in their first byte, so at most one
// matches and the order decides nothing.
constexpr ImageFormat FORMATS[] = {
    {".png", png_signature, read_png, write_png},
    {".bmp", bmp_signature, read_bmp, write_bmp},
    {".pcx", pcx_signature, read_pcx, nullptr},
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool read_whole_file(const char* path, std::vector<uint8_t>& bytes, std::string& fault) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) {
        fault = std::strerror(errno);
        return false;
    }
    uint8_t chunk[65536];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        // Checked before the chunk is appended, so bytes never grows past the cap, and the size
        // need not be known beforehand.
        if (static_cast<int64_t>(bytes.size() + got) > IMAGE_MAX_FILE_BYTES) {
            fault = "too large: the file has more than 256 MiB; at most 256 MiB are loaded";
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short read means either the end of the file or an error; ferror below tells them
        // apart.
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.get())) {
        fault = std::strerror(errno);
        return false;
    }
    return true;
}

bool same_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    // True only if both strings ended together: ".pn" against ".png" compares the terminator with
    // 'g' and fails.
    return *a == *b;
}

// The format whose extension ends path, or null.
const ImageFormat* format_by_extension(const char* path) {
    // The last dot counts, so "a.b.PNG" gives ".PNG".
    const char* dot = std::strrchr(path, '.');
    if (!dot) return nullptr;
    // Rows without a writer are passed over, so ".pcx" gives null just like an unknown extension.
    for (const ImageFormat& f : FORMATS)
        if (f.write && same_ignoring_case(dot, f.extension)) return &f;
    return nullptr;
}

}  // namespace

bool load_image_file(const char* path, RasterImage& image, std::string& fault) {
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, bytes, fault)) return false;
    for (const ImageFormat& f : FORMATS) {
        if (!f.recognises(bytes)) continue;
        // Once a signature matches, a decoding failure is final and the reader's own fault is
        // kept.
        if (!f.read(bytes, image, fault)) return false;
        pad_palette_to_indices(image);
        return true;
    }
    fault = bytes.empty() ? "the file is empty" : "not a PNG, BMP or PCX file";
    return false;
}

bool save_image_file(const char* path, const RasterImage& image, std::string& fault) {
    const ImageFormat* format = format_by_extension(path);
    if (!format) {
        fault = "unknown image file type (the name must end in .png or .bmp)";
        return false;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        fault = std::strerror(errno);
        return false;
    }
    bool ok = format->write(image, file, fault);
    // Closing flushes buffered bytes, so a full disk may show only here. fclose stands first in
    // the condition so that it runs after a failed write too, whose fault is then kept.
    if (std::fclose(file) != 0 && ok) {
        fault = std::strerror(errno);
        ok = false;
    }
    // Done after closing, so that a half-written picture does not stay behind.
    if (!ok) std::remove(path);
    return ok;
}

}  // namespace pscreen
