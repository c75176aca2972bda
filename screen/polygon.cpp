// Polygons: every edge's line and every row's inside gathered as runs, then painted once.
#include "screen/polygon.h"

#include <algorithm>
#include <cstdlib>

#include "screen/line_runs.h"
#include "screen/presentation.h"
#include "screen/span_set.h"
#include "screen/view_spans.h"

namespace pscreen {

namespace {

// ceil(a / b) for b > 0.
int64_t ceil_div(__int128 a, __int128 b) {
    __int128 q = a / b;
    if (q * b != a && a > 0) ++q;
    return static_cast<int64_t>(q);
}

struct Edge {
    PixelPoint64 lo, hi;  // lo.y < hi.y
};

// The first pixel x at or right of where the edge crosses row y (lo.y <= y < hi.y).
int64_t crossing(const Edge& e, int64_t y) {
    const __int128 num = static_cast<__int128>(y - e.lo.y) * (e.hi.x - e.lo.x);
    return e.lo.x + ceil_div(num, e.hi.y - e.lo.y);
}

// The inside of rows top..bottom: edges enter the active list at their lower y and leave at their
// upper y, so a row looks only at the edges that cross it.
bool scan_rows(const GraphicsContext* ctx, Edge* edges, size_t m, int64_t top, int64_t bottom, SpanSet& set,
               size_t* active, int64_t* xs) {
    const int64_t left = ctx->view_x, right = int64_t{ctx->view_x} + ctx->view_width - 1;
    std::sort(edges, edges + m, [](const Edge& a, const Edge& b) { return a.lo.y < b.lo.y; });
    size_t next = 0, live = 0;
    for (int64_t y = top; y <= bottom; ++y) {
        while (next < m && edges[next].lo.y <= y) active[live++] = next++;
        size_t kept = 0;
        for (size_t k = 0; k < live; ++k)
            if (edges[active[k]].hi.y > y) active[kept++] = active[k];
        live = kept;
        if (live == 0 && next == m) break;
        for (size_t k = 0; k < live; ++k) xs[k] = crossing(edges[active[k]], y);
        std::sort(xs, xs + live);
        for (size_t k = 0; k + 1 < live; k += 2) {
            const int64_t x0 = std::max(xs[k], left), x1 = std::min(xs[k + 1] - 1, right);
            if (x0 <= x1 && !set.add(y, x0, x1)) return false;
        }
    }
    return true;
}

// Adds each row's inside: the pixels from each odd crossing up to before the next one.
bool add_inside(const GraphicsContext* ctx, const PixelPoint64* p, size_t n, SpanSet& set) {
    const int64_t top = ctx->view_y, bottom = int64_t{ctx->view_y} + ctx->view_height - 1;
    auto* edges = static_cast<Edge*>(std::malloc(n * sizeof(Edge)));
    auto* active = static_cast<size_t*>(std::malloc(n * sizeof(size_t)));
    auto* xs = static_cast<int64_t*>(std::malloc(n * sizeof(int64_t)));
    bool ok = edges && active && xs;
    if (ok) {
        size_t m = 0;
        int64_t first = INT64_MAX;
        for (size_t i = 0; i < n; ++i) {
            const PixelPoint64& a = p[i];
            const PixelPoint64& b = p[(i + 1) % n];
            // Horizontal edges never count; edges wholly above or below the view cannot.
            if (a.y == b.y) continue;
            Edge e = a.y < b.y ? Edge{a, b} : Edge{b, a};
            if (e.hi.y <= top || e.lo.y > bottom) continue;
            edges[m++] = e;
            first = std::min(first, e.lo.y);
        }
        if (m > 0) ok = scan_rows(ctx, edges, m, std::max(top, first), bottom, set, active, xs);
    }
    std::free(edges);
    std::free(active);
    std::free(xs);
    return ok;
}

}  // namespace

bool draw_polygon(GraphicsContext* ctx, const PixelPoint64* points, size_t n, uint32_t colour, bool filled) {
    if (n == 0) return true;
    SpanSet set;
    const size_t edges = n <= 2 ? 1 : n;
    for (size_t i = 0; i < edges; ++i) {
        const PixelPoint64& a = points[i];
        const PixelPoint64& b = points[(i + 1) % n];
        if (!add_line_runs(ctx, a.x, a.y, b.x, b.y, set)) return false;
    }
    if (filled && n >= 3 && !add_inside(ctx, points, n, set)) return false;
    PresentationLock lock;
    ViewSpans spans(ctx, colour, filled ? SpanPaint::fill : SpanPaint::outline);
    set.paint(spans);
    spans.mark();
    return true;
}

}  // namespace pscreen
