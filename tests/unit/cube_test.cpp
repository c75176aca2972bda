// The cube's rotation, projection and edge table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <utility>

#include "app/cube.h"

namespace {

// A corner before rotation: its signs along u, v and w.
Vector3 rest_position(int corner) { return cube_compute(0.0, 0.0, 4).vertices[corner]; }

TEST(CubeCompute, AtRestIsTheIdentityAndProjectsTheTwoSquares) {
    const CubeGeometry g = cube_compute(0.0, 0.0, 4);
    const Vector3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vector3* basis[3] = {&g.basis_u, &g.basis_v, &g.basis_w};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(basis[k]->x, unit[k].x) << k;
        EXPECT_EQ(basis[k]->y, unit[k].y) << k;
        EXPECT_EQ(basis[k]->z, unit[k].z) << k;
    }
    const Vector3 corners[CUBE_CORNERS] = {
        {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1},
    };
    const double a = 1.0 / 5.0, b = 1.0 / 3.0;  // the far face at d = 5, the near face at d = 3
    const WindowPoint projected[CUBE_CORNERS] = {
        {-a, a}, {a, a}, {b, b}, {-a, -a}, {a, -a}, {b, -b}, {-b, -b}, {-b, b},
    };
    for (int i = 0; i < CUBE_CORNERS; ++i) {
        EXPECT_EQ(g.vertices[i].x, corners[i].x) << "corner " << i;
        EXPECT_EQ(g.vertices[i].y, corners[i].y) << "corner " << i;
        EXPECT_EQ(g.vertices[i].z, corners[i].z) << "corner " << i;
        EXPECT_EQ(g.projected[i].wx, projected[i].wx) << "corner " << i;
        EXPECT_EQ(g.projected[i].wy, projected[i].wy) << "corner " << i;
    }
}

TEST(CubeCompute, EachAngleTurnsXTowardsItsOwnAxis) {
    constexpr double quarter = std::numbers::pi / 2;
    constexpr double eps = 1e-15;
    // angle_a turns +x towards +y.
    CubeGeometry g = cube_compute(quarter, 0.0, 4);
    EXPECT_NEAR(g.basis_u.x, 0.0, eps);
    EXPECT_NEAR(g.basis_u.y, 1.0, eps);
    EXPECT_NEAR(g.basis_u.z, 0.0, eps);
    EXPECT_NEAR(g.basis_v.x, -1.0, eps);
    // angle_b turns +x towards +z.
    g = cube_compute(0.0, quarter, 4);
    EXPECT_NEAR(g.basis_u.x, 0.0, eps);
    EXPECT_NEAR(g.basis_u.z, 1.0, eps);
    EXPECT_NEAR(g.basis_w.x, -1.0, eps);
    // angle_a is applied first: a then b carries +x to +y, which b leaves alone.
    g = cube_compute(quarter, quarter, 4);
    EXPECT_NEAR(g.basis_u.y, 1.0, eps);
    EXPECT_NEAR(g.basis_v.z, -1.0, eps);
}

TEST(CubeCompute, CornersStayOnTheSphereAndInsideTheProjectionBound) {
    const double radius = std::sqrt(3.0);
    const double bound = 1.0 / std::sqrt(13.0 / 3.0);  // tangent from the eye at 4 to that sphere
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> angle(-1000.0, 1000.0);
    double widest = 0.0;
    for (int n = 0; n < 20000; ++n) {
        const double a = angle(random), b = angle(random);
        const CubeGeometry g = cube_compute(a, b, 4);
        for (int i = 0; i < CUBE_CORNERS; ++i) {
            const Vector3& p = g.vertices[i];
            ASSERT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), radius, 1e-12) << a << ", " << b;
            ASSERT_GE(4.0 - p.x, 4.0 - radius - 1e-12);
            ASSERT_LE(std::fabs(g.projected[i].wx), bound + 1e-12) << a << ", " << b << " corner " << i;
            ASSERT_LE(std::fabs(g.projected[i].wy), bound + 1e-12) << a << ", " << b << " corner " << i;
            widest = std::max({widest, std::fabs(g.projected[i].wx), std::fabs(g.projected[i].wy)});
        }
    }
    EXPECT_GT(widest, 0.45);  // the samples came near the bound
}

TEST(CubeCompute, AnEyeInsideTheCubeGivesNonFiniteValuesNotATrap) {
    // At distance 1 the corners with x = 1 lie in the eye's plane.
    const CubeGeometry g = cube_compute(0.0, 0.0, 1);
    EXPECT_TRUE(std::isinf(g.projected[2].wx));
    EXPECT_TRUE(std::isfinite(g.projected[0].wx));
}

TEST(CubeEdges, TwelveDistinctEdgesOfTheCubeInThreeClosedGroups) {
    std::set<std::pair<int, int>> edges;
    int degree[CUBE_CORNERS] = {};
    for (int r = 0; r < CUBE_EDGE_COUNT; ++r) {
        const CubeEdge& e = CUBE_EDGES[r];
        ASSERT_GE(e.from, 0);
        ASSERT_LT(e.from, CUBE_CORNERS);
        ASSERT_GE(e.to, 0);
        ASSERT_LT(e.to, CUBE_CORNERS);
        EXPECT_EQ(e.colour, 10 + r / 4) << "row " << r;
        const Vector3 p = rest_position(e.from), q = rest_position(e.to);
        const int differing = (p.x != q.x) + (p.y != q.y) + (p.z != q.z);
        EXPECT_EQ(differing, 1) << "row " << r << " is not an edge";
        // 10: the face x = -1 at rest; 12: the face x = +1; 11: the edges along x between them.
        const double expected_from_x = e.colour == 12 ? 1 : -1, expected_to_x = e.colour == 10 ? -1 : 1;
        EXPECT_EQ(p.x, expected_from_x) << "row " << r;
        EXPECT_EQ(q.x, expected_to_x) << "row " << r;
        edges.insert(std::minmax(e.from, e.to));
        ++degree[e.from];
        ++degree[e.to];
    }
    EXPECT_EQ(edges.size(), 12u);
    for (int i = 0; i < CUBE_CORNERS; ++i) EXPECT_EQ(degree[i], 3) << "corner " << i;
    // Each face is drawn as one closed walk around it.
    for (int face : {0, 8}) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(CUBE_EDGES[face + k].to, CUBE_EDGES[face + (k + 1) % 4].from) << "row " << face + k;
    }
}

}  // namespace
