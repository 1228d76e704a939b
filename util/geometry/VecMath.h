// Vector routines shared by the random draws, the battlefield and the UI.
#pragma once
#include "util/geometry/Vec.h"

namespace brennic {

// Divides v by its length and returns 1 / length. A zero (or NaN) length sets x and y to 0,
// leaves z, and returns 0.
double normalize_in_place(Vec3D& v);
// Rotates v about the unit (or zero) axis k by angle_degrees, with Rodrigues' formula.
Vec3D rotate_about_axis(Vec3D v, double angle_degrees, Vec3D k);
// The angle from a to b in degrees, in [-180, 180]; 0 when either is a zero vector.
double signed_angle_degrees(const Vec2D& a, const Vec2D& b);
// a·(1 − t) + b·t.
Vec2D lerp(Vec2D a, Vec2D b, double t);

}  // namespace brennic
