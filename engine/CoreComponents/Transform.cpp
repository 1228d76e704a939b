// Blending of the transform between fixed steps, and its matrices.
#include "engine/CoreComponents/Transform.h"

#include <cmath>
#include <numbers>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Audio/AudioPlacement.h"

namespace brennic {

namespace {

// Sounds and their listeners stand where their entity's transform stands. Installed before main,
// so that every program that can make a transform places its sounds by it; an entity without one
// answers nothing and sits at the origin.
bool transform_placement(const Entity& entity, AudioPlacement& out) {
    const Transform* t = entity.GetComponent<Transform>();
    if (t == nullptr)
        return false;
    out.position = t->position;
    out.rotation = t->rotation;
    out.scale_x = t->scale.x;
    out.scale_y = t->scale.y;
    return true;
}

[[maybe_unused]] const bool g_placement_installed = (set_audio_placement_reader(&transform_placement), true);

// Rotation takes the shorter way round; equal or non-numeric ends give the current value.
double blend_rotation(double previous, double current, double t) {
    if (!(previous != current) || std::isnan(previous) || std::isnan(current))
        return current;
    double d = current - previous + 180.0;
    d = d - 360.0 * std::floor(d / 360.0);
    return previous + (d - 180.0) * t;
}

double lerp(double a, double b, double t) { return a * (1.0 - t) + b * t; }

} // namespace

void Transform::remember() {
    previous_position = position;
    previous_scale = scale;
    previous_rotation = rotation;
    previous_depth = depth;
    previous_flip = flip;
}

std::array<double, 9> Transform::interpolated_full(double t) const {
    if (t >= 1.0)
        return {position.x, position.y, position.z, scale.x, scale.y, rotation, depth, flip.x, flip.y};
    if (fresh)
        return {previous_position.x, previous_position.y, previous_position.z, previous_scale.x, previous_scale.y,
                previous_rotation,   previous_depth,      previous_flip.x,     previous_flip.y};
    // Flips are not blended: the previous ones hold until t reaches 1.
    return {lerp(previous_position.x, position.x, t),
            lerp(previous_position.y, position.y, t),
            lerp(previous_position.z, position.z, t),
            lerp(previous_scale.x, scale.x, t),
            lerp(previous_scale.y, scale.y, t),
            blend_rotation(previous_rotation, rotation, t),
            lerp(previous_depth, depth, t),
            previous_flip.x,
            previous_flip.y};
}

std::array<double, 6> Transform::interpolated(double t) const {
    const std::array<double, 9> f = interpolated_full(t);
    return {f[0], f[1], f[2], f[3] * f[7], f[4] * f[8], f[5]};
}

Matrix4 Transform::matrix(double t) const {
    const std::array<double, 6> p = interpolated(t);
    const double angle = p[5] * std::numbers::pi * 0.005555555555555556;
    // Most transforms are not turned; sin(+-0) is +-0 and cos(0) is 1 exactly, so the shortcut
    // gives the same bits (a collider's world box asks for this matrix on every cast).
    const double c = angle == 0.0 ? 1.0 : std::cos(angle), s = angle == 0.0 ? angle : std::sin(angle);
    Matrix4 m;
    const double v[16] = {p[3] * c, p[3] * s, 0, 0, -p[4] * s, p[4] * c, 0, 0, 0, 0, 1, 0, p[0], p[1], p[2], 1};
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(v[i]);
    return m;
}

namespace {

struct Linear {
    float a, b, c, d, x, y;
};

Linear linear_part(const Transform& tr) {
    const double angle = tr.rotation * 0.017453292519943295;
    const double cs = std::cos(angle), sn = std::sin(angle);
    return {static_cast<float>(tr.scale.x * cs * tr.flip.x), static_cast<float>(tr.scale.x * sn * tr.flip.x),
            static_cast<float>(tr.scale.y * sn * tr.flip.y), static_cast<float>(tr.scale.y * cs * tr.flip.y),
            static_cast<float>(tr.position.x), static_cast<float>(tr.position.y)};
}

} // namespace

Vec2D Transform::local_to_world(Vec2D p) const {
    const Linear l = linear_part(*this);
    return {double{l.a} * p.x - double{l.c} * p.y + l.x, double{l.b} * p.x + double{l.d} * p.y + l.y};
}

Vec2D Transform::world_to_local(Vec2D p) const {
    // The inverse of the same matrix, in single precision as the renderer's own.
    const Linear l = linear_part(*this);
    const float o = l.a, h = -l.c, r = l.b, m = l.d;
    const float det = m * o - h * r;
    const float u = 1.0f / det;
    const float px = static_cast<float>(p.x), py = static_cast<float>(p.y);
    return {static_cast<double>(m / det * px - u * h * py + (h * l.y - m * l.x) * u),
            static_cast<double>(-u * r * px + o / det * py + (r * l.x - o * l.y) * u)};
}

void Transform::copy_state(const Transform& other) {
    previous_position = other.previous_position;
    previous_scale = other.previous_scale;
    previous_rotation = other.previous_rotation;
    previous_depth = other.previous_depth;
    previous_flip = other.previous_flip;
    position = other.position;
    scale = other.scale;
    rotation = other.rotation;
    depth = other.depth;
    flip = other.flip;
    fresh = other.fresh;
}

} // namespace brennic
