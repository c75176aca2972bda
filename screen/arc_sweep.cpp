// Arc sweeps: the boundary directions and where along a row the answer may change.
#include "screen/arc_sweep.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace pscreen {

namespace {

// One test of sweep_contains along lines of fixed vy: a * vx + b * vy against the slack
// SWEEP_TOLERANCE * (|vx| + |vy|), added (slack +1: "at least -slack") or taken away (slack -1:
// "more than slack"). On each half of the line (h = sign of vx) and for each sign s of vy the test
// is linear in vx, with its root at vx = |vy| * -(b * s + slack * T) / (a + slack * T * h).
void add_breaks(SweepRowBreaks& rows, double a, double b, int slack) {
    const double t = slack * SWEEP_TOLERANCE;
    for (int side = 0; side < 2; ++side)
        for (const double h : {1.0, -1.0}) {
            const double s = side == 0 ? 1.0 : -1.0, slope = a + t * h;
            if (slope == 0) continue;
            const double factor = -(b * s + t) / slope;
            if (std::isfinite(factor) && factor * h >= 0) rows.factor[side][rows.count[side]++] = factor;
        }
}

SweepRowBreaks row_breaks(const ArcSweep& s) {
    SweepRowBreaks rows{};
    if (s.full) return rows;
    if (s.width <= 180.0) {
        add_breaks(rows, -s.ds[1], s.ds[0], 1);  // cross(ds, v) >= -slack
        add_breaks(rows, s.de[1], -s.de[0], 1);  // -cross(de, v) >= -slack
        add_breaks(rows, s.ds[0] + s.de[0], s.ds[1] + s.de[1], 1);
    } else {
        add_breaks(rows, -s.de[1], s.de[0], -1);  // cross(de, v) > slack
        add_breaks(rows, s.ds[1], -s.ds[0], -1);  // -cross(ds, v) > slack
    }
    return rows;
}

}  // namespace

void angle_vector(double degrees, double (&v)[2]) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    static constexpr double AXES[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    if (a == 0 || a == 90 || a == 180 || a == 270) {
        const int q = static_cast<int>(a / 90);
        v[0] = AXES[q][0];
        v[1] = AXES[q][1];
        return;
    }
    const double r = a * std::numbers::pi / 180.0;
    v[0] = std::cos(r);
    v[1] = std::sin(r);
}

bool make_arc_sweep(double start_degrees, double end_degrees, ArcSweep& sweep) {
    if (!std::isfinite(start_degrees) || !std::isfinite(end_degrees)) return false;
    const double raw = end_degrees - start_degrees;
    sweep.full = !std::isfinite(raw) || std::fabs(raw) >= 360.0;
    double w = std::fmod(raw, 360.0);
    if (w < 0) w += 360.0;
    sweep.width = sweep.full ? 360.0 : w;
    angle_vector(start_degrees, sweep.ds);
    angle_vector(end_degrees, sweep.de);
    sweep.rows = row_breaks(sweep);
    return true;
}

void sweep_sine_range(const ArcSweep& s, double& lowest, double& highest) {
    lowest = std::min({0.0, s.ds[1], s.de[1]});
    highest = std::max({0.0, s.ds[1], s.de[1]});
    if (sweep_contains(s, 0, 1)) highest = 1;
    if (sweep_contains(s, 0, -1)) lowest = -1;
}

}  // namespace pscreen
