// Which directions an arc from one angle counterclockwise to another takes in, tested exactly on
// the axes and with a hair of tolerance elsewhere, so that a pixel lying on a boundary angle is
// always in.
#pragma once

namespace pscreen {

struct ArcSweep {
    bool full;     // 360 degrees or more
    double width;  // degrees, 0 <= width < 360 unless full
    double ds[2];  // unit vector of the start angle, y up
    double de[2];  // unit vector of the end angle
};

// The sweep from start to end degrees counterclockwise, angles wrapping; false for a value that is
// not a finite number.
bool make_arc_sweep(double start_degrees, double end_degrees, ArcSweep& sweep);
// The unit vector of an angle in degrees (0 right, 90 up), exact at multiples of 90.
void angle_vector(double degrees, double (&v)[2]);
// Whether direction (vx, vy), y up, lies in the sweep; the zero vector does.
bool sweep_contains(const ArcSweep& sweep, double vx, double vy);

}  // namespace pscreen
