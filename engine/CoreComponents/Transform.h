// Where an entity stands in the world: position, scale, flip, rotation in degrees and a depth
// key, each also kept as it stood at the start of the current fixed step, so that drawing
// between two steps can blend the two with the director's interpolation fraction.
#pragma once

#include <array>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/geometry/Matrix4.h"
#include "util/geometry/Vec.h"

namespace brennic {

class Transform : public DeriveComponentWithBoilerplate<Transform, Component, 1> {
public:
    Vec3D previous_position;
    Vec2D previous_scale{1.0, 1.0};
    double previous_rotation = 0.0;
    double previous_depth = 0.0;
    Vec2D previous_flip{1.0, 1.0};
    Vec3D position;
    Vec2D scale{1.0, 1.0};
    double rotation = 0.0;
    double depth = 0.0;
    Vec2D flip{1.0, 1.0};
    uint8_t fresh = 1;

    // Sorts before every other component of a phase.
    int32_t update_priority() const override { return -99999; }
    void start() override { remember(); }
    // The start of every fixed step, also in paused scenes.
    void always_update() override {
        remember();
        fresh = 0;
    }

    // {x, y, z, scale x × flip x, scale y × flip y, rotation} at blend fraction t.
    std::array<double, 6> interpolated(double t) const;
    // {x, y, z, scale x, scale y, rotation, depth, flip x, flip y} at blend fraction t.
    std::array<double, 9> interpolated_full(double t) const;
    // Column-major, from interpolated(t): (X, Y) maps to (sx·cos·X − sy·sin·Y + x, ...).
    Matrix4 matrix(double t) const;
    // With the current values, through the single-precision matrix the renderer draws with.
    Vec2D local_to_world(Vec2D point) const;
    Vec2D world_to_local(Vec2D point) const;
    // The eighteen values and `fresh`; the component fields stay.
    void copy_state(const Transform& other);

private:
    void remember();
};

} // namespace brennic
