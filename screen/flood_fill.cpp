// Scanline flood fill: a seed is widened into the longest run of region pixels on its row, the run
// is written and remembered in a bitmap, and the region pixels above and below it become seeds;
// the row a seed came from is scanned only beyond the run that seeded it, which is done already.
// The bitmap says what is done where the pixels' values cannot: a fill bounded by a border colour
// other than its own may meet pixels already of the fill colour. The seeds live on a stack of
// fixed size; seeds that do not fit are found again afterwards by scanning the bitmap for done
// pixels beside region pixels not yet done.
#include "screen/flood_fill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "screen/presentation.h"
#include "screen/screen.h"
#include "screen/view_spans.h"

namespace pscreen {

namespace {

// A pixel to widen; the run of row y - dir from from_left to from_right seeded it (none when
// from_left > from_right).
struct Seed {
    int32_t x, y, dir, from_left, from_right;
};

struct Rect {
    int64_t left, top, right, bottom;  // inclusive
};

// Checked is whether region tests must consult the bitmap: not when writing the fill colour takes
// a pixel out of the region by itself.
template <typename P, bool Checked>
class Fill {
public:
    Fill(GraphicsContext* ctx, Rect view, P match, bool same, uint64_t* done, Seed* stack, size_t capacity)
        : ctx_(ctx),
          view_(view),
          match_(match),
          same_(same),
          done_(done),
          stack_(stack),
          capacity_(capacity),
          words_per_row_(static_cast<size_t>((view.right - view.left + 64) / 64)) {}

    void run(int64_t x, int64_t y, ViewSpans& spans) {
        push(x, y, 1, 0, -1);
        for (;;) {
            while (depth_ > 0) widen_and_write(stack_[--depth_], spans);
            if (!dropped_) return;
            dropped_ = false;
            rescan();
        }
    }

private:
    GraphicsContext* ctx_;
    Rect view_;
    P match_;
    bool same_;
    uint64_t* done_;
    Seed* stack_;
    size_t capacity_;
    size_t words_per_row_;
    size_t depth_ = 0;
    bool dropped_ = false;

    P pixel(int64_t x, int64_t y) const {
        P v;
        std::memcpy(&v, ctx_->line_starts[y] + x * static_cast<int64_t>(sizeof(P)), sizeof(P));
        return static_cast<P>(v & ctx_->color_mask);  // only the depth's bits count
    }
    size_t bit_index(int64_t x, int64_t y, size_t& word) const {
        word = static_cast<size_t>(y - view_.top) * words_per_row_ + static_cast<size_t>(x - view_.left) / 64;
        return static_cast<size_t>(x - view_.left) % 64;
    }
    bool done(int64_t x, int64_t y) const {
        size_t word;
        const size_t bit = bit_index(x, y, word);
        return (done_[word] >> bit) & 1;
    }
    bool in_region(int64_t x, int64_t y) const { return (pixel(x, y) == match_) == same_; }
    bool fillable(int64_t x, int64_t y) const { return in_region(x, y) && (!Checked || !done(x, y)); }

    void push(int64_t x, int64_t y, int64_t dir, int64_t from_left, int64_t from_right) {
        if (depth_ == capacity_) {
            dropped_ = true;
            return;
        }
        stack_[depth_++] = Seed{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(dir),
                                static_cast<int32_t>(from_left), static_cast<int32_t>(from_right)};
    }

    void set_done(int64_t y, int64_t l, int64_t r) {
        for (int64_t x = l; x <= r;) {
            size_t word;
            const size_t bit = bit_index(x, y, word);
            const size_t n = std::min<size_t>(64 - bit, static_cast<size_t>(r - x + 1));
            const uint64_t bits = n == 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1) << bit;
            done_[word] |= bits;
            x += static_cast<int64_t>(n);
        }
    }

    // Seeds the first pixel of every run of fillable pixels of row y + dir between l and r, each
    // remembering the run l..r of row y.
    void seed_row(int64_t y, int64_t dir, int64_t l, int64_t r, int64_t run_left, int64_t run_right) {
        const int64_t row = y + dir;
        if (row < view_.top || row > view_.bottom) return;
        for (int64_t x = l; x <= r; ++x) {
            if (!fillable(x, row)) continue;
            push(x, row, dir, run_left, run_right);
            while (x < r && fillable(x + 1, row)) ++x;
        }
    }

    // Takes the seed by value: the pushes below reuse its slot.
    void widen_and_write(const Seed s, ViewSpans& spans) {
        const int64_t y = s.y;
        if (!fillable(s.x, y)) return;
        int64_t l = s.x, r = s.x;
        while (l > view_.left && fillable(l - 1, y)) --l;
        while (r < view_.right && fillable(r + 1, y)) ++r;
        set_done(y, l, r);
        spans.run(y, l, r);
        seed_row(y, s.dir, l, r, l, r);
        // Back towards the seeding row, only where this run reaches beyond the run that seeded it.
        if (s.from_left > s.from_right) {
            seed_row(y, -s.dir, l, r, l, r);
            return;
        }
        seed_row(y, -s.dir, l, s.from_left - 1, l, r);
        seed_row(y, -s.dir, s.from_right + 1, r, l, r);
    }

    // Seeds every region pixel not yet done that borders a done one.
    void rescan() {
        for (int64_t y = view_.top; y <= view_.bottom; ++y)
            for (int64_t x = view_.left; x <= view_.right; ++x) {
                if (!done(x, y)) continue;
                static constexpr int64_t AROUND[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                for (const auto& d : AROUND) {
                    const int64_t nx = x + d[0], ny = y + d[1];
                    if (nx >= view_.left && nx <= view_.right && ny >= view_.top && ny <= view_.bottom &&
                        fillable(nx, ny))
                        push(nx, ny, 1, 0, -1);
                }
            }
    }
};

Rect view_on_page(const GraphicsContext* ctx) {
    return Rect{std::max<int64_t>(ctx->view_x, 0), std::max<int64_t>(ctx->view_y, 0),
                std::min<int64_t>(int64_t{ctx->view_x} + ctx->view_width, ctx->target_width) - 1,
                std::min<int64_t>(int64_t{ctx->view_y} + ctx->view_height, ctx->target_height) - 1};
}

template <typename P>
bool fill_with(GraphicsContext* ctx, Rect view, int64_t x, int64_t y, uint32_t colour, uint32_t border, bool same,
               size_t stack_seeds) {
    P start;
    std::memcpy(&start, ctx->line_starts[y] + x * static_cast<int64_t>(sizeof(P)), sizeof(P));
    start = static_cast<P>(start & ctx->color_mask);
    const P match = same ? start : static_cast<P>(border & ctx->color_mask);
    // A start on the border, or a region already of the fill colour, leaves nothing to do; with a
    // pattern the region may still want its clear bits painted.
    const bool patterned = ctx->pattern.on;
    if ((!same && start == match) || (same && !patterned && start == static_cast<P>(colour))) return true;
    const size_t words =
        static_cast<size_t>((view.right - view.left + 64) / 64) * static_cast<size_t>(view.bottom - view.top + 1);
    auto* done = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
    auto* stack = static_cast<Seed*>(std::malloc(std::max<size_t>(stack_seeds, 1) * sizeof(Seed)));
    if (!done || !stack) {
        std::free(done);
        std::free(stack);
        return false;
    }
    {
        PresentationLock lock;
        ViewSpans spans(ctx, colour, SpanPaint::flood);
        const size_t seeds = std::max<size_t>(stack_seeds, 1);
        // A pattern may leave pixels still in the region: only the bitmap says they are done.
        if (patterned || (!same && static_cast<P>(colour) != match))
            Fill<P, true>(ctx, view, match, same, done, stack, seeds).run(x, y, spans);
        else Fill<P, false>(ctx, view, match, same, done, stack, seeds).run(x, y, spans);
        spans.mark();
    }
    std::free(done);
    std::free(stack);
    return true;
}

}  // namespace

bool flood_fill(int64_t x, int64_t y, uint32_t colour, uint32_t border, bool same, size_t stack_seeds) {
    GraphicsContext* ctx = current_context;
    if (!ctx) return true;
    const Rect view = view_on_page(ctx);
    if (x < view.left || x > view.right || y < view.top || y > view.bottom) return true;
    switch (ctx->bytes_per_pixel) {
        case 4: return fill_with<uint32_t>(ctx, view, x, y, colour, border, same, stack_seeds);
        case 2: return fill_with<uint16_t>(ctx, view, x, y, colour, border, same, stack_seeds);
        default: return fill_with<uint8_t>(ctx, view, x, y, colour, border, same, stack_seeds);
    }
}

}  // namespace pscreen
