// A small two-dimensional point-chain simulation that lets a cat's art hang and swing: 14 points
// joined child to parent by a rest length and an angle limit, moved by Verlet integration with
// gravity and damping, pulled after an anchor, kept out of half-planes and inside a box, and
// relaxed in 20 passes per step. The skeleton is built from the seven ragdoll markers of a clip
// (their origins and the point (100, 0) of each marker's own space).
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/geometry/AABB.h"
#include "util/memory/CustomVector.h"
#include "util/geometry/Vec.h"

namespace brennic {

class Ragdoll;
class Renderer;

struct RagdollNode {
    Ragdoll* owner = nullptr;
    int32_t parent = -1;
    double limit = 0.0;  // degrees; 180 or more turns freely
    double length = 0.0;
    Vec2D rest_direction;
    Vec2D position;
    Vec2D previous;
    Vec2D saved;
    Vec2D force;
};

// The allowed side is where dot(q − point, normal) ≥ 0.
struct RagdollPlane {
    Vec2D point;
    Vec2D normal;
};

// The markers in skeleton order: "ra_body", "ra_head", "ra_arm1", "ra_arm2", "ra_leg1",
// "ra_leg2", "ra_tail".
inline constexpr int kRagdollMarkers = 7;
inline constexpr int kRagdollNodes = 14;
extern const char* const kRagdollMarkerNames[kRagdollMarkers];

class Ragdoll : public DeriveComponentWithBoilerplate<Ragdoll, Component, 1520> {
public:
    int32_t update_priority() const override { return 1; }
    void early_update() override { previous_anchor = anchor; }
    // One simulation step; nothing happens without a skeleton or when the step's scaled time is
    // zero (a time scale of 0 would divide the spin impulse by zero).
    void late_update() override;
    void debug_draw() override;

    // Builds the skeleton from the markers of the renderer's clip, placed in the world through
    // the renderer's Transform; false (and no nodes) when a marker is missing.
    bool build(Renderer& renderer);
    // Builds the 14 nodes from the world position E of the entity and each marker's origin and
    // tip (the point (100, 0) of its space), in kRagdollMarkerNames order.
    void build_from_markers(Vec2D entity_position, const std::array<Vec2D, kRagdollMarkers>& origins,
                            const std::array<Vec2D, kRagdollMarkers>& tips);
    // Where the distance and angle constraints want a node, given its parent's current position.
    Vec2D target_position(int32_t node) const;
    // The step's damping and relaxation with an explicit scaled time; late_update passes
    // entity time scale × component time scale × the director's step.
    void simulate(double g);

    Vec2D anchor_lag;
    Vec2D previous_anchor;
    Vec2D anchor;
    double spin = 0.0;
    CustomVectorInterface<RagdollNode, PodBuffer<sizeof(RagdollNode)>> nodes;
    AABB bounds{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    CustomVectorInterface<RagdollPlane, PodBuffer<sizeof(RagdollPlane)>> planes;
};

}  // namespace brennic
