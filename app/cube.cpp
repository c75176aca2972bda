// Rotation and perspective projection of the cube's corners.
#include "app/cube.h"

#include <cmath>

namespace {

struct CornerSigns {
    double s1;  // along basis_u
    double s2;  // along basis_v
    double s3;  // along basis_w
};

constexpr CornerSigns CORNER_SIGNS[CUBE_CORNERS] = {
    {-1, -1, +1}, {-1, +1, +1}, {+1, +1, +1}, {-1, -1, -1}, {-1, +1, -1}, {+1, +1, -1}, {+1, -1, -1}, {+1, -1, +1},
};

// The u and v terms are summed first; the order decides the last bit of each coordinate.
double corner_coordinate(const CornerSigns& s, double u, double v, double w) {
    return (s.s1 * u + s.s2 * v) + s.s3 * w;
}

}  // namespace

CubeGeometry cube_compute(double angle_a, double angle_b, int32_t viewer_distance) {
    const double ca = std::cos(angle_a), sa = std::sin(angle_a);
    const double cb = std::cos(angle_b), sb = std::sin(angle_b);
    CubeGeometry g;
    // Columns of (x-z rotation by b) * (x-y rotation by a); not re-normalised.
    g.basis_u = {cb * ca, sa, sb * ca};
    g.basis_v = {cb * -sa, ca, sb * -sa};
    g.basis_w = {-sb, 0.0, cb};
    const double eye = static_cast<double>(viewer_distance);
    for (int i = 0; i < CUBE_CORNERS; ++i) {
        const CornerSigns& s = CORNER_SIGNS[i];
        Vector3& p = g.vertices[i];
        p.x = corner_coordinate(s, g.basis_u.x, g.basis_v.x, g.basis_w.x);
        p.y = corner_coordinate(s, g.basis_u.y, g.basis_v.y, g.basis_w.y);
        p.z = corner_coordinate(s, g.basis_u.z, g.basis_v.z, g.basis_w.z);
        const double d = eye - p.x;
        g.projected[i] = {p.y / d, p.z / d};
    }
    return g;
}
