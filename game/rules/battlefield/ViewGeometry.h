// The fixed geometry of the isometric view: the ground directions that move along one screen
// axis only, the view axis (no movement on screen) with the small step along it that keeps
// floaters and hit effects off their owner, and the projection from the world to the screen
// with its inverse on the ground. World y is height.
#pragma once

#include <array>

#include "util/geometry/Vec.h"

namespace brennic::battlefield {

inline constexpr double kHalfRoot2 = 0.7071067811865475;
// The view axis's ground and height parts: p^2 + q^2 + p^2 = 1.
inline constexpr double kViewAxisGround = 0.5976143046671968;
inline constexpr double kViewAxisHeight = 0.5345224838248487;

inline constexpr Vec3D kGroundScreenMinusX{-kHalfRoot2, 0, kHalfRoot2};
inline constexpr Vec3D kGroundScreenPlusX{kHalfRoot2, 0, -kHalfRoot2};
inline constexpr Vec3D kGroundScreenPlusY{kHalfRoot2, 0, kHalfRoot2};
inline constexpr Vec3D kGroundScreenMinusY{-kHalfRoot2, 0, -kHalfRoot2};
inline constexpr Vec3D kViewAxis{-kViewAxisGround, kViewAxisHeight, -kViewAxisGround};
inline constexpr Vec3D kViewAxisReversed{kViewAxisGround, -kViewAxisHeight, kViewAxisGround};
inline constexpr Vec3D kViewAxisSmall{-0.001 * kViewAxisGround, 0.001 * kViewAxisHeight, -0.001 * kViewAxisGround};

// The two ground axes on screen: world x goes to u = (2, 1)/sqrt(5), world z to v = (-2, 1)/sqrt(5).
inline constexpr Vec2D kIsoAxisX{0.8944271909999159, 0.4472135954999579};
inline constexpr Vec2D kIsoAxisZ{-0.8944271909999159, 0.4472135954999579};

// Row-major 4 x 4 with row vectors: a point (x, y, z, 1) times the matrix is its place on screen.
using Matrix4f = std::array<std::array<float, 4>, 4>;

constexpr Matrix4f iso_matrix() {
    return {{{float(kIsoAxisX.x), float(kIsoAxisX.y), 0, 0},
             {0, 1, 0, 0},
             {float(kIsoAxisZ.x), float(kIsoAxisZ.y), 1, 0},
             {0, 0, 0, 1}}};
}

// Screen x and y back to ground x and z.
constexpr Matrix4f inverse_ground_matrix() {
    const double k = 1.0 / (kIsoAxisX.x * kIsoAxisZ.y - kIsoAxisZ.x * kIsoAxisX.y);
    return {{{float(kIsoAxisZ.y * k), float(-kIsoAxisX.y * k), 0, 0},
             {float(-kIsoAxisZ.x * k), float(kIsoAxisX.x * k), 0, 0},
             {0, 0, 1, 0},
             {0, 0, 0, 1}}};
}

}  // namespace brennic::battlefield
