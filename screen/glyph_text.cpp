// Glyph text: each glyph row is cut into runs of one bit value, each run written as one span per
// screen row it covers, so a glyph costs a few span writes rather than a call per pixel.
#include "screen/glyph_text.h"

#include <algorithm>

#include "screen/builtin_data.h"
#include "screen/presentation.h"
#include "screen/view_spans.h"
#include "screen/write_ops.h"

namespace pscreen {

namespace {

struct Clip {
    int64_t left, top, right, bottom;  // inclusive
};

// Writes the screen rectangle x0..x1 x y0..y1 (cut to the clip) in value.
void block(GraphicsContext* ctx, const Clip& c, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t value,
           ViewSpans& spans) {
    x0 = std::max(x0, c.left);
    x1 = std::min(x1, c.right);
    y0 = std::max(y0, c.top);
    y1 = std::min(y1, c.bottom);
    if (x0 > x1 || y0 > y1) return;
    for (int64_t y = y0; y <= y1; ++y)
        ctx->draw.fill_span(ctx->line_starts[y] + x0 * ctx->bytes_per_pixel, value, static_cast<size_t>(x1 - x0 + 1));
    spans.touched(y0, y1);
}

// One glyph with its top-left font pixel at (gx, gy): across, runs of bits along each glyph row;
// turned up, glyph row r is screen column gx + r * s and glyph column c runs up from gy.
void glyph(GraphicsContext* ctx, const Clip& c, int64_t gx, int64_t gy, const uint8_t* rows, const GlyphText& how,
           ViewSpans& spans) {
    const int64_t s = how.scale, w = how.font->cell_width;
    for (int64_t r = 0; r < how.font->cell_height; ++r) {
        const uint32_t bits = rows[r];
        for (int64_t k = 0; k < w;) {
            const bool on = ((bits << k) & 0x80) != 0;
            int64_t end = k + 1;
            while (end < w && (((bits << end) & 0x80) != 0) == on) ++end;
            if (on || !how.transparent) {
                const uint32_t v = on ? how.on : how.off;
                if (how.up) block(ctx, c, gx + r * s, gy - end * s + 1, gx + (r + 1) * s - 1, gy - k * s, v, spans);
                else block(ctx, c, gx + k * s, gy + r * s, gx + end * s - 1, gy + (r + 1) * s - 1, v, spans);
            }
            k = end;
        }
    }
}

// A whole glyph of 8 columns at scale 1, across, inside the clip: stored straight into the rows.
using PlainGlyph = void (*)(GraphicsContext* ctx, int64_t gx, int64_t gy, const uint8_t* rows, const GlyphText& how);

template <typename P, typename Op>
void plain_glyph(GraphicsContext* ctx, int64_t gx, int64_t gy, const uint8_t* rows, const GlyphText& how) {
    const P on = static_cast<P>(how.on), off = static_cast<P>(how.off);
    for (int32_t r = 0; r < how.font->cell_height; ++r) {
        uint8_t* at = ctx->line_starts[gy + r] + gx * static_cast<int64_t>(sizeof(P));
        const uint32_t bits = rows[r];
        for (int k = 0; k < 8; ++k, at += sizeof(P)) {
            if ((bits << k) & 0x80) write_op<P, Op>(at, on);
            else if (!how.transparent) write_op<P, Op>(at, off);
        }
    }
}

template <typename P>
PlainGlyph plain_in_mode(int32_t mode) {
    switch (mode) {
        case 1: return plain_glyph<P, XorOp>;
        case 2: return plain_glyph<P, OrOp>;
        case 3: return plain_glyph<P, AndOp>;
        default: return plain_glyph<P, CopyOp>;
    }
}

PlainGlyph plain_for(int32_t bytes_per_pixel, int32_t mode) {
    if (bytes_per_pixel == 4) return plain_in_mode<uint32_t>(mode);
    if (bytes_per_pixel == 2) return plain_in_mode<uint16_t>(mode);
    return plain_in_mode<uint8_t>(mode);
}

// The rows of a glyph that are written: all of them, or with a transparent background only those
// with set bits; false when none is.
bool written_rows(const uint8_t* rows, const GlyphText& how, int64_t& first, int64_t& last) {
    first = 0;
    last = how.font->cell_height - 1;
    if (!how.transparent) return true;
    while (first <= last && rows[first] == 0) ++first;
    while (last >= first && rows[last] == 0) --last;
    return first <= last;
}

}  // namespace

const ModeFont* builtin_font(int32_t cell_height) {
    switch (cell_height) {
        case 8: return &FONT_8X8;
        case 14: return &FONT_8X14;
        case 16: return &FONT_8X16;
        default: return nullptr;
    }
}

void draw_glyph_text(GraphicsContext* ctx, PixelPoint64 p, const unsigned char* text, size_t n, const GlyphText& how) {
    const Clip c{std::max<int64_t>(ctx->view_x, 0), std::max<int64_t>(ctx->view_y, 0),
                 std::min<int64_t>(int64_t{ctx->view_x} + ctx->view_width, ctx->target_width) - 1,
                 std::min<int64_t>(int64_t{ctx->view_y} + ctx->view_height, ctx->target_height) - 1};
    const int64_t advance = int64_t{how.font->cell_width} * how.scale;
    const int64_t depth = int64_t{how.font->cell_height} * how.scale;
    // Across the view only: glyphs before it are skipped, and the first one past it ends the text.
    if (how.up ? (p.x > c.right || p.x + depth <= c.left) : (p.y > c.bottom || p.y + depth <= c.top)) return;
    PresentationLock lock;
    ViewSpans spans(ctx, how.on);
    const PlainGlyph plain = how.scale == 1 && !how.up && how.font->cell_width == 8
                                 ? plain_for(ctx->bytes_per_pixel, ctx->write_mode)
                                 : nullptr;
    // The glyphs wholly before the view, skipped by count rather than one by one.
    const int64_t before = std::max<int64_t>(0, (how.up ? p.y - c.bottom : c.left - p.x) / advance - 1);
    for (size_t i = std::min(n, static_cast<size_t>(before)); i < n; ++i) {
        const int64_t along = static_cast<int64_t>(i) * advance;
        if (how.up ? p.y - along < c.top : p.x + along > c.right) break;
        if (how.up ? p.y - along - advance + 1 > c.bottom : p.x + along + advance - 1 < c.left) continue;
        const uint8_t* rows = how.font->glyphs + size_t{text[i]} * static_cast<size_t>(how.font->cell_height);
        const int64_t gx = how.up ? p.x : p.x + along, gy = how.up ? p.y - along : p.y;
        if (plain && gx >= c.left && gx + 7 <= c.right && gy >= c.top && gy + how.font->cell_height - 1 <= c.bottom) {
            int64_t first, last;
            if (!written_rows(rows, how, first, last)) continue;
            plain(ctx, gx, gy, rows, how);
            spans.touched(gy + first, gy + last);
        } else {
            glyph(ctx, c, gx, gy, rows, how, spans);
        }
    }
    spans.mark();
}

}  // namespace pscreen
