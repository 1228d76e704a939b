// Small vector value types shared by the whole program: two and three doubles, and an integer
// grid cell. Plain data; callers copy them freely and store them bytewise.
#pragma once
#include <cstdint>

namespace brennic {

struct Vec2D {
    double x = 0.0;
    double y = 0.0;

    // Divided by its length (a double-precision square root); a zero vector stays (0, 0).
    Vec2D normalized() const;
    void normalize();
    // Scaled to the given length; a zero vector stays (0, 0).
    void set_length(double length);
};

struct Vec3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct iVec2D {
    int32_t x = 0;
    int32_t y = 0;
};

inline Vec2D operator+(Vec2D a, Vec2D b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2D operator-(Vec2D a, Vec2D b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2D operator*(Vec2D a, double s) { return {a.x * s, a.y * s}; }
inline bool operator==(Vec2D a, Vec2D b) { return a.x == b.x && a.y == b.y; }

inline Vec3D operator+(Vec3D a, Vec3D b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3D operator-(Vec3D a, Vec3D b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3D operator*(Vec3D a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline bool operator==(Vec3D a, Vec3D b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline double dot(Vec3D a, Vec3D b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3D cross(Vec3D a, Vec3D b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline iVec2D operator+(iVec2D a, iVec2D b) { return {a.x + b.x, a.y + b.y}; }
inline iVec2D operator-(iVec2D a, iVec2D b) { return {a.x - b.x, a.y - b.y}; }
inline bool operator==(iVec2D a, iVec2D b) { return a.x == b.x && a.y == b.y; }
// Cells sort row by row: y first, then x.
inline bool operator<(iVec2D a, iVec2D b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

}  // namespace brennic
