// Vector routines.
#include "util/geometry/VecMath.h"

#include <cmath>
#include <numbers>

namespace brennic {

// Normalizes, rotates, compares and blends vectors with plain double arithmetic, returning here
// the factor that was applied, or 0 for a zero vector.
double normalize_in_place(Vec3D& v) {
    double length = std::sqrt(dot(v, v));
    if (length == 0.0 || std::isnan(length)) {
        v.x = 0.0;
        v.y = 0.0;
        return 0.0;
    }
    double inverse = 1.0 / length;
    v = v * inverse;
    return inverse;
}

// Rodrigues' formula, which needs k at unit length. With k = (0, 0, 1), turning (1, 0, 0) by 90
// degrees gives (0, 1, 0).
Vec3D rotate_about_axis(Vec3D v, double angle_degrees, Vec3D k) {
    double theta = angle_degrees * std::numbers::pi / 180.0;
    double c = std::cos(theta);
    double s = std::sin(theta);
    return v * c + cross(k, v) * s + k * (dot(k, v) * (1.0 - c));
}

double signed_angle_degrees(const Vec2D& a, const Vec2D& b) {
    double c = (a.x * b.x + a.y * b.y) / std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
    double angle = std::acos(c);
    // Positive when b lies counter-clockwise from a with y up. Parallel vectors take the negative
    // sign, so exactly opposite ones give -180.
    double sign = a.x * b.y - b.x * a.y > 0 ? 1.0 : -1.0;
    double result = angle * sign * 57.29577951308232;
    return std::isnan(result) ? 0.0 : result;
}

Vec2D Vec2D::normalized() const {
    const double length = std::sqrt(x * x + y * y);
    if (length == 0.0 || std::isnan(length)) return {};
    return {x / length, y / length};
}

void Vec2D::normalize() { *this = normalized(); }

void Vec2D::set_length(double length) {
    // A negative length reverses the vector.
    const Vec2D unit = normalized();
    *this = unit * length;
}

Vec2D lerp(Vec2D a, Vec2D b, double t) { return a * (1.0 - t) + b * t; }

}  // namespace brennic
