// The cube: its orientation from two angles, its eight corners in perspective, its twelve edges.
#pragma once

#include <cstdint>

struct Vector3 {
    double x;
    double y;
    double z;
};

// A projected corner in window units: world y to the right, world z upwards.
struct WindowPoint {
    double wx;
    double wy;
};

inline constexpr int CUBE_CORNERS = 8;
inline constexpr int CUBE_EDGE_COUNT = 12;

// One frame's results; every cube_compute overwrites all of it.
struct CubeGeometry {
    Vector3 basis_u;  // image of the unit x axis
    Vector3 basis_v;  // image of the unit y axis
    Vector3 basis_w;  // image of the unit z axis
    Vector3 vertices[CUBE_CORNERS];
    WindowPoint projected[CUBE_CORNERS];
};

struct CubeEdge {
    int32_t colour;  // palette index
    int32_t from;
    int32_t to;
};

// Drawn in this order. Rows of one colour are contiguous so a frame changes colour three times:
// 10 outlines the face farthest from the eye at rest, 11 joins the faces, 12 the nearest face.
inline constexpr CubeEdge CUBE_EDGES[CUBE_EDGE_COUNT] = {
    {10, 0, 1}, {10, 1, 4}, {10, 4, 3}, {10, 3, 0},  //
    {11, 0, 7}, {11, 1, 2}, {11, 4, 5}, {11, 3, 6},  //
    {12, 7, 2}, {12, 2, 5}, {12, 5, 6}, {12, 6, 7},
};

// Rotates by angle_a in the x-y plane, then angle_b in the x-z plane, and projects the corners for
// an eye on +x at viewer_distance. Distances of 2 or more keep the eye outside the cube; closer
// ones give infinite or NaN coordinates, which the line drawing rejects or clips.
CubeGeometry cube_compute(double angle_a, double angle_b, int32_t viewer_distance);
