// Shared pieces of the drawing tests: headless screens of any depth, pixel sets read back from a
// page, and the plain references the drawing calls are checked against.
#pragma once

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "screen_fixture.h"

namespace draw_test {

using Pixel = std::pair<int64_t, int64_t>;
using PixelSet = std::set<Pixel>;

// The depths whose pixels take one, two and four bytes.
inline constexpr int32_t DEPTHS[] = {8, 16, 32};

// A colour with bits set in every byte the depth has, so that a narrowed store shows.
inline uint32_t colour_for(int32_t depth) {
    return depth == 32 ? 0xC0FFEE12u : depth == 16 ? 0xBEEFu : depth == 8 ? 0xA5u : (1u << depth) - 1;
}

// Every depth a screen can have.
inline constexpr int32_t ALL_DEPTHS[] = {1, 2, 4, 8, 16, 32};

class DrawTest : public screen_test::ScreenTest {
protected:
    // A headless screen of any depth: the modes of 1, 2 and 4 bits, else a small screen by size.
    static void open_any_depth(int32_t depth) {
        if (depth == 1) ASSERT_EQ(screen_open(2, 0, 2, SCREEN_NO_WINDOW, 0), 0);
        else if (depth == 2) ASSERT_EQ(screen_open(1, 0, 2, SCREEN_NO_WINDOW, 0), 0);
        else if (depth == 4) ASSERT_EQ(screen_open(7, 0, 2, SCREEN_NO_WINDOW, 0), 0);
        else open_depth(depth);
        ASSERT_EQ(current_context->depth, depth);
    }
    // The work page's values, row by row.
    static std::vector<uint32_t> snapshot(int pg = -1) {
        const GraphicsContext* ctx = current_context;
        std::vector<uint32_t> out;
        out.reserve(static_cast<size_t>(ctx->width) * ctx->height);
        for (int64_t y = 0; y < ctx->height; ++y)
            for (int64_t x = 0; x < ctx->width; ++x) out.push_back(value(x, y, pg));
        return out;
    }
    // Random values of the depth on the whole work page, said to the page's fill record.
    template <typename Rng>
    static void random_values(Rng& rng, int pg = -1) {
        const GraphicsContext* ctx = current_context;
        for (int64_t y = 0; y < ctx->height; ++y)
            for (int64_t x = 0; x < ctx->width; ++x) store(x, y, static_cast<uint32_t>(rng()) & ctx->color_mask, pg);
        const int p = pg < 0 ? ctx->work_page : pg;
        if (ctx->page_fill) std::memset(ctx->page_fill[p].written, 1, static_cast<size_t>(ctx->height));
    }
    static void open_depth(int32_t depth, int32_t width = 160, int32_t height = 120, int32_t pages = 2) {
        ASSERT_EQ(screen_open_size(width, height, depth, pages, SCREEN_NO_WINDOW, 0), 0);
    }
    static uint32_t value(int64_t x, int64_t y, int pg = -1) {
        const GraphicsContext* ctx = current_context;
        const uint8_t* at = ctx->pages[pg < 0 ? ctx->work_page : pg] + y * ctx->pitch + x * ctx->bytes_per_pixel;
        uint32_t v = 0;
        std::memcpy(&v, at, static_cast<size_t>(ctx->bytes_per_pixel));
        return v;
    }
    static void store(int64_t x, int64_t y, uint32_t v, int pg = -1) {
        const GraphicsContext* ctx = current_context;
        uint8_t* at = ctx->pages[pg < 0 ? ctx->work_page : pg] + y * ctx->pitch + x * ctx->bytes_per_pixel;
        std::memcpy(at, &v, static_cast<size_t>(ctx->bytes_per_pixel));
    }
    // The pixels of a page that are not 0.
    static PixelSet painted(int pg = -1) {
        PixelSet out;
        const GraphicsContext* ctx = current_context;
        for (int64_t y = 0; y < ctx->height; ++y)
            for (int64_t x = 0; x < ctx->width; ++x)
                if (value(x, y, pg) != 0) out.emplace(x, y);
        return out;
    }
    // The pixels of a page that hold anything but v.
    static PixelSet other_than(uint32_t v, int pg = -1) {
        PixelSet out;
        const GraphicsContext* ctx = current_context;
        for (int64_t y = 0; y < ctx->height; ++y)
            for (int64_t x = 0; x < ctx->width; ++x)
                if (value(x, y, pg) != v) out.emplace(x, y);
        return out;
    }
    static PixelSet with_value(uint32_t v, int pg = -1) {
        PixelSet out;
        const GraphicsContext* ctx = current_context;
        for (int64_t y = 0; y < ctx->height; ++y)
            for (int64_t x = 0; x < ctx->width; ++x)
                if (value(x, y, pg) == v) out.emplace(x, y);
        return out;
    }
    static void set_view(int32_t x, int32_t y, int32_t w, int32_t h) {
        GraphicsContext* ctx = current_context;
        ctx->view_x = x;
        ctx->view_y = y;
        ctx->view_width = w;
        ctx->view_height = h;
    }
    // The part of a set inside the view.
    static PixelSet in_view(const PixelSet& s) {
        const GraphicsContext* ctx = current_context;
        PixelSet out;
        for (const Pixel& p : s)
            if (p.first >= ctx->view_x && p.first < ctx->view_x + ctx->view_width && p.second >= ctx->view_y &&
                p.second < ctx->view_y + ctx->view_height)
                out.insert(p);
        return out;
    }
};

// The textbook midpoint ellipse, a pixel at a time in the first quadrant and plotted into all four:
// x steps while the curve is flatter than 45 degrees, y steps below; ties step outwards; a flat
// ellipse that reaches the last row short of its tip runs on to it.
inline PixelSet reference_ellipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
    PixelSet out;
    auto plot4 = [&](int64_t x, int64_t y) {
        out.emplace(cx + x, cy + y);
        out.emplace(cx - x, cy + y);
        out.emplace(cx + x, cy - y);
        out.emplace(cx - x, cy - y);
    };
    if (rx == 0 || ry == 0) {
        for (int64_t x = 0; x <= rx; ++x)
            for (int64_t y = 0; y <= ry; ++y) plot4(x, y);
        return out;
    }
    const int64_t a2 = rx * rx, b2 = ry * ry;
    // 4 f(X/2, Y/2) for f(x, y) = b2 x^2 + a2 y^2 - a2 b2.
    auto f4 = [&](int64_t X, int64_t Y) { return b2 * X * X + a2 * Y * Y - 4 * a2 * b2; };
    int64_t x = 0, y = ry;
    plot4(x, y);
    while (x < rx && y > 0 && 2 * b2 * (x + 1) < a2 * (2 * y - 1)) {
        if (f4(2 * x + 2, 2 * y - 1) >= 0) --y;
        ++x;
        plot4(x, y);
    }
    while (y > 0) {
        if (f4(2 * x + 1, 2 * y - 2) <= 0) ++x;
        --y;
        plot4(x, y);
    }
    while (x < rx) plot4(++x, 0);
    return out;
}

// Every pixel of each row between the row's leftmost and rightmost outline pixel.
inline PixelSet rows_filled(const PixelSet& outline) {
    std::map<int64_t, std::pair<int64_t, int64_t>> rows;
    for (const Pixel& p : outline) {
        auto [it, fresh] = rows.try_emplace(p.second, p.first, p.first);
        it->second.first = std::min(it->second.first, p.first);
        it->second.second = std::max(it->second.second, p.first);
    }
    PixelSet out;
    for (const auto& [y, span] : rows)
        for (int64_t x = span.first; x <= span.second; ++x) out.emplace(x, y);
    return out;
}

// Solid Bresenham from the first point, ties stepping the minor axis, both ends drawn.
inline PixelSet reference_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    PixelSet out;
    const int64_t sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
    const int64_t dx = std::llabs(x2 - x1), dy = std::llabs(y2 - y1);
    const bool x_major = dx >= dy;
    const int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
    int64_t x = x1, y = y1, e = 2 * minor - major;
    for (int64_t i = 0; i <= major; ++i) {
        out.emplace(x, y);
        if (e >= 0) {
            (x_major ? y : x) += x_major ? sy : sx;
            e -= 2 * major;
        }
        (x_major ? x : y) += x_major ? sx : sy;
        e += 2 * minor;
    }
    return out;
}

inline PixelSet clipped_to_page(const PixelSet& s) {
    const GraphicsContext* ctx = current_context;
    PixelSet out;
    for (const Pixel& p : s)
        if (p.first >= 0 && p.second >= 0 && p.first < ctx->width && p.second < ctx->height) out.insert(p);
    return out;
}

}  // namespace draw_test
