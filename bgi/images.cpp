// imagesize, getimage and putimage on the screen's blocks: an image is two 16-bit words, its width
// and height, then the screen's block of the rectangle (which carries its own header).
#include <cstdint>
#include <cstring>

#include "bgi/state.h"
#include "pscreen/draw.h"
#include "pscreen/graphics.h"

using namespace pscreen::bgi;

namespace {

// Copies screen rectangles to and from the caller's memory. imagesize tells how many bytes to
// allocate; getimage fills them with the two size words and the screen's block; putimage checks
// that both sizes agree before drawing. Corners are inclusive and relative to the view, and are
// turned into screen points only for the block calls.
constexpr unsigned WORDS = 4;  // the width and height words before the block

bool sides(int left, int top, int right, int bottom, int32_t& width, int32_t& height) {
    // 64 bits keep the subtraction from overflowing with extreme corners. The + 1 counts both
    // ends: 0 to 319 is 320 wide.
    const int64_t w = static_cast<int64_t>(right) - left + 1, h = static_cast<int64_t>(bottom) - top + 1;
    // Sides above 65535 would not fit the 16-bit words.
    if (w < 1 || h < 1 || w > 0xFFFF || h > 0xFFFF) return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

}  // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
    if (!ready()) return 0;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    int32_t w = 0, h = 0;
    // 0xFFFF stands for an image that cannot be stored, and getimage tests for it.
    if (!sides(left, top, right, bottom, w, h)) return 0xFFFF;
    const int32_t block = screen_block_size(w, h);
    return block > 0 && block < INT32_MAX - static_cast<int32_t>(WORDS) ? static_cast<unsigned>(block) + WORDS : 0xFFFF;
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
    if (!ready()) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    int32_t w = 0, h = 0;
    const unsigned size = imagesize(left, top, right, bottom);
    if (!bitmap || !sides(left, top, right, bottom, w, h) || size == 0xFFFF) {
        fail(grError);
        return;
    }
    auto* bytes = static_cast<uint8_t*>(bitmap);
    const uint16_t words[2] = {static_cast<uint16_t>(w), static_cast<uint16_t>(h)};
    // The block goes in first and the words last, so a failed read leaves the first four bytes as
    // they were. bitmap must have room for imagesize bytes.
    if (screen_get_block(static_cast<float>(to_screen_x(left)), static_cast<float>(to_screen_y(top)),
                         static_cast<float>(to_screen_x(right)), static_cast<float>(to_screen_y(bottom)), bytes + WORDS,
                         static_cast<int32_t>(size - WORDS)) != 0) {
        fail(grError);
        return;
    }
    std::memcpy(bytes, words, sizeof words);
}

void putimage(int left, int top, const void* bitmap, int op) {
    if (!ready()) return;
    if (!bitmap || op < COPY_PUT || op > NOT_PUT) {
        fail(grError);
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(bitmap);
    uint16_t words[2];
    int32_t header[2];
    // memcpy, because the caller's buffer need not be aligned for 16 or 32-bit reads. Twelve bytes
    // are read before anything is checked.
    std::memcpy(words, bytes, sizeof words);
    std::memcpy(header, bytes + WORDS, sizeof header);
    // The size is held twice; a mismatch means getimage did not fill this buffer, and nothing is
    // drawn.
    if (words[0] != header[0] || words[1] != header[1]) {
        fail(grError);
        return;
    }
    // The put operations share their numbers with the screen's.
    screen_put_block(static_cast<float>(to_screen_x(left)), static_cast<float>(to_screen_y(top)), bytes + WORDS, op);
}
