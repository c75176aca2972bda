// Arc sweeps by cross products against the two boundary directions.
#include "screen/arc_sweep.h"

#include <cmath>
#include <numbers>

namespace pscreen {

namespace {

// Relative slack of the boundary tests: far below the angle between neighbouring pixels of the
// largest ellipse, far above the rounding of a sine.
constexpr double TOLERANCE = 1e-9;

double cross(const double (&a)[2], double vx, double vy) { return a[0] * vy - a[1] * vx; }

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
    return true;
}

bool sweep_contains(const ArcSweep& s, double vx, double vy) {
    if (s.full) return true;
    const double tol = TOLERANCE * (std::fabs(vx) + std::fabs(vy));
    if (s.width <= 180.0) {
        // Within both boundaries and on the sweep's side of the line through the centre.
        const double bisect = vx * (s.ds[0] + s.de[0]) + vy * (s.ds[1] + s.de[1]);
        return cross(s.ds, vx, vy) >= -tol && -cross(s.de, vx, vy) >= -tol && bisect >= -tol;
    }
    // A wide sweep leaves out the narrow wedge strictly between end and start.
    return !(cross(s.de, vx, vy) > tol && -cross(s.ds, vx, vy) > tol);
}

}  // namespace pscreen
