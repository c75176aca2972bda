// Which directions an arc from one angle counterclockwise to another takes in, tested exactly on
// the axes and with a hair of tolerance elsewhere, so that a pixel lying on a boundary angle is
// always in.
#pragma once

#include <cmath>

namespace pscreen {

// Relative slack of the boundary tests: far below the angle between neighbouring pixels of the
// largest ellipse, far above the rounding of a sine.
inline constexpr double SWEEP_TOLERANCE = 1e-9;

// At most this many breaks of a row besides vx = 0 (see SweepRowBreaks).
inline constexpr int SWEEP_ROW_BREAKS = 6;

// Where, along a line of fixed vy, the answer of sweep_contains may change: at vx = 0 and at
// vx = |vy| * factor[side][i] for i < count[side], side 0 for vy > 0 and 1 for vy < 0 (each of its
// tests is linear in vx on either side of 0). Between two neighbouring breaks, away from both by
// rounding, the answer is the same.
struct SweepRowBreaks {
    int count[2];
    double factor[2][SWEEP_ROW_BREAKS];
};

struct ArcSweep {
    bool full;     // 360 degrees or more
    double width;  // degrees, 0 <= width < 360 unless full
    double ds[2];  // unit vector of the start angle, y up
    double de[2];  // unit vector of the end angle
    SweepRowBreaks rows;
};

// The sweep from start to end degrees counterclockwise, angles wrapping; false for a value that is
// not a finite number.
bool make_arc_sweep(double start_degrees, double end_degrees, ArcSweep& sweep);
// The unit vector of an angle in degrees (0 right, 90 up), exact at multiples of 90.
void angle_vector(double degrees, double (&v)[2]);

// The least and the greatest sine of the angles in the sweep, widened to take in 0 (the centre).
void sweep_sine_range(const ArcSweep& sweep, double& lowest, double& highest);

// Whether direction (vx, vy), y up, lies in the sweep; the zero vector does.
inline bool sweep_contains(const ArcSweep& s, double vx, double vy) {
    if (s.full) return true;
    const double tol = SWEEP_TOLERANCE * (std::fabs(vx) + std::fabs(vy));
    const double cross_start = s.ds[0] * vy - s.ds[1] * vx, cross_end = s.de[0] * vy - s.de[1] * vx;
    if (s.width <= 180.0) {
        // Within both boundaries and on the sweep's side of the line through the centre.
        const double bisect = vx * (s.ds[0] + s.de[0]) + vy * (s.ds[1] + s.de[1]);
        return cross_start >= -tol && -cross_end >= -tol && bisect >= -tol;
    }
    // A wide sweep leaves out the narrow wedge strictly between end and start.
    return !(cross_end > tol && -cross_start > tol);
}

}  // namespace pscreen
