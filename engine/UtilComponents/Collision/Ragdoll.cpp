// Ragdoll skeleton building, constraints, the Verlet step and the debug view.
#include "engine/UtilComponents/Collision/Ragdoll.h"

#include <cmath>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "rendering/ImmediateMode.h"
#include "util/geometry/VecMath.h"

namespace brennic {

// Turns marker positions into a tree of nodes, each held at a fixed length from its parent and
// often within an angle limit, and moves the tree by Verlet integration. build reads the markers
// and passes them to build_from_markers, which fills nodes with parents ahead of children.
// late_update works out the step for simulate, which integrates the nodes and then pulls them
// toward target_position over repeated passes. Velocity is never stored: it is the gap between
// position and previous, so code that moves one without the other changes the speed.
const char* const kRagdollMarkerNames[kRagdollMarkers] = {"ra_body", "ra_head", "ra_arm1", "ra_arm2",
                                                          "ra_leg1", "ra_leg2", "ra_tail"};

namespace {

constexpr double kDegrees = 0.017453292519943295;

double dot(Vec2D a, Vec2D b) { return a.x * b.x + a.y * b.y; }
double length(Vec2D v) { return std::sqrt(dot(v, v)); }

// Positive angles turn from x toward y: (1, 0) by 90 degrees becomes (0, 1).
Vec2D turned(Vec2D v, double degrees) {
    const double c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The order must match kRagdollMarkerNames, because these values index arrays that build fills in
// the order of the names.
enum Marker { kBody, kHead, kArm1, kArm2, kLeg1, kLeg2, kTail };

}  // namespace

void Ragdoll::build_from_markers(Vec2D e, const std::array<Vec2D, kRagdollMarkers>& origins,
                                 const std::array<Vec2D, kRagdollMarkers>& tips) {
    nodes.count = 0;
    std::array<Vec2D, kRagdollMarkers> o, t;
    for (int i = 0; i < kRagdollMarkers; ++i) {
        o[size_t(i)] = origins[size_t(i)] - e;
        t[size_t(i)] = tips[size_t(i)] - e;
    }
    // Each row: parent, limit, the vector added to the parent's position, and for the root the
    // rest vector from E to the body marker (its own position stays at E).
    struct Row {
        int32_t parent;
        double limit;
        Vec2D offset;
    };
    // Each parent must come before its children, since the loop below reads the parent's finished
    // position. A limit of 0 locks a node to its rest angle, 30 allows 30 degrees to either side,
    // and 360 leaves it free, because target_position skips limits of 180 and more.
    const Row rows[kRagdollNodes] = {
        {-1, 0, o[kBody]},
        {0, 360, t[kBody] - o[kBody]},
        {1, 0, o[kHead] - t[kBody]},
        {1, 0, o[kArm1] - t[kBody]},
        {1, 0, o[kArm2] - t[kBody]},
        {1, 0, o[kLeg1] - t[kBody]},
        {1, 0, o[kLeg2] - t[kBody]},
        {1, 0, o[kTail] - t[kBody]},
        {2, 30, t[kHead] - o[kHead]},
        {3, 145, t[kArm1] - o[kArm1]},
        {4, 145, t[kArm2] - o[kArm2]},
        {5, 145, t[kLeg1] - o[kLeg1]},
        {6, 145, t[kLeg2] - o[kLeg2]},
        {7, 145, t[kTail] - o[kTail]},
    };
    for (int i = 0; i < kRagdollNodes; ++i) {
        const Row& row = rows[i];
        RagdollNode n;
        n.owner = this;
        n.parent = row.parent;
        n.limit = row.limit;
        n.length = length(row.offset);
        // Two markers at the same point give length 0; the direction then stays zero instead of
        // dividing by it.
        n.rest_direction = n.length > 0.0 ? row.offset * (1.0 / n.length) : Vec2D{};
        n.position = row.parent < 0 ? Vec2D{} : nodes[uint32_t(row.parent)].position + row.offset;
        nodes.push_back(n);
    }
    for (RagdollNode& n : nodes) {
        n.position = n.position + e;
        // Equal position and previous mean the ragdoll starts at rest.
        n.previous = n.saved = n.position;
    }
    previous_anchor = anchor;
}

bool Ragdoll::build(Renderer& renderer) {
    // Cleared before the search, so a missing marker leaves an empty ragdoll, which simulate
    // skips.
    nodes.count = 0;
    std::array<swf::DisplayObject*, kRagdollMarkers> markers{};
    for (int i = 0; i < kRagdollMarkers; ++i) {
        markers[size_t(i)] = renderer.find_child(kRagdollMarkerNames[i]);
        if (markers[size_t(i)] == nullptr) return false;
    }
    const Vec2D e = renderer.transform != nullptr
                        ? Vec2D{renderer.transform->position.x, renderer.transform->position.y}
                        : Vec2D{};
    std::array<Vec2D, kRagdollMarkers> origins, tips;
    for (size_t i = 0; i < size_t(kRagdollMarkers); ++i) {
        origins[i] = renderer.local_to_world({0.0, 0.0}, markers[i]);
        // The tip is the point 100 units along the marker's own x axis, so the marker's rotation
        // and scale set the bone's direction and length.
        tips[i] = renderer.local_to_world({100.0, 0.0}, markers[i]);
    }
    build_from_markers(e, origins, tips);
    return true;
}

// Finds where a node belongs given its parent's current position, without moving anything. The
// root uses the anchor as its parent.
Vec2D Ragdoll::target_position(int32_t index) const {
    const RagdollNode& n = nodes[uint32_t(index)];
    const Vec2D base = n.parent < 0 ? anchor : nodes[uint32_t(n.parent)].position;
    Vec2D q = n.position - base;
    const double len = length(q);
    // Keeps the direction and restores the length: q (3, 4) with length 2 becomes (1.2, 1.6). A
    // node lying exactly on its base has no direction and stays there.
    if (len > 0.0) q = q * (n.length / len);
    if (n.limit < 180.0) {
        Vec2D r = n.rest_direction;
        if (n.parent >= 0) {
            const RagdollNode& p = nodes[uint32_t(n.parent)];
            const Vec2D grand = p.parent < 0 ? anchor : nodes[uint32_t(p.parent)].position;
            // Limits are relative to the parent, so the rest direction first turns as far as the
            // parent has turned from its own. A parent swung by 90 degrees carries its child's
            // rest direction round by 90 too.
            r = turned(r, signed_angle_degrees(p.rest_direction, p.position - grand));
        }
        const double a = signed_angle_degrees(r, q);
        if (std::fabs(a) > n.limit) {
            const double r_len = length(r);
            const Vec2D unit = r_len > 0.0 ? r * (1.0 / r_len) : Vec2D{};
            // Past the limit, the node goes to the nearer edge of its range at the same length:
            // with limit 30, an angle of 50 becomes 30 and -50 becomes -30.
            q = turned(unit * length(q), a > 0.0 ? n.limit : -n.limit);
        }
    }
    return base + q;
}

void Ragdoll::late_update() {
    const double entity_scale = entity ? entity->time_scale : 1.0;
    const double dt = director ? director->dt : 1.0 / 60.0;
    simulate(entity_scale * time_scale * dt);
}

void Ragdoll::simulate(double g) {
    if (nodes.empty()) return;
    // A paused entity (time scale 0) has no step: integrating it would divide the spin impulse
    // by zero and fill every position with infinities. The spin waits for a real step.
    if (!(g != 0.0) || !std::isfinite(g)) return;

    // Kept for debug_draw, which blends from these positions to the ones this step ends with.
    for (RagdollNode& n : nodes) n.saved = n.position;

    const double e = g * 30.0;
    const Vec2D d = previous_anchor - anchor;
    // The lag follows the anchor's movement gradually. At a step of 1/60, e is 0.5: if the anchor
    // moves by (1, 0) with no lag yet, d is (-1, 0), the lag becomes (-0.5, 0) and the nodes shift
    // by (0.5, 0).
    anchor_lag = d * e + anchor_lag * (1.0 - e);
    const Vec2D shift = (d - anchor_lag) * -1.0;
    for (RagdollNode& n : nodes) {
        n.position = n.position + shift;
        // Moving previous by the same amount keeps the shift from adding to the velocity.
        n.previous = n.previous + shift;
    }

    for (RagdollNode& n : nodes) n.force.y -= 40.0;

    if (spin != 0.0) {
        // Pushes each node at right angles to its offset from the anchor, harder the farther out
        // it is. The force is later multiplied by g squared, so dividing by g here makes the added
        // speed independent of the step length.
        for (RagdollNode& n : nodes)
            n.force = n.force + Vec2D{-(n.position.y - anchor.y), n.position.x - anchor.x} * (spin / g);
        spin = 0.0;
    }

    // Damping is 0.95 per sixtieth of a second whatever the step: a step of 1/30 keeps 0.9025 of
    // the movement.
    const double k = std::pow(0.95, g * 60.0);
    for (RagdollNode& n : nodes) {
        const Vec2D old = n.position;
        n.position = n.position + (n.position - n.previous) * k + n.force * (g * g);
        n.previous = old;
        // Forces add up between steps and are spent once, so they must be cleared here.
        n.force = {};
    }

    // Correcting a node also moves its parent, which disturbs links already handled, so the passes
    // repeat to let the errors settle.
    for (int pass = 0; pass < 20; ++pass) {
        for (uint32_t i = 0; i < nodes.size(); ++i) {
            Vec2D t = target_position(int32_t(i));
            for (const RagdollPlane& plane : planes) {
                // The signed distance from the plane; a negative one is pushed back along the
                // normal, which must have unit length. With normal (0, 1) through the origin, (3,
                // -2) has w = -2 and moves to (3, 0).
                const double w = dot(t - plane.point, plane.normal);
                if (w < 0.0) t = t - plane.normal * w;
            }
            // Clamped after the planes, so the bounds win where the two disagree.
            t.x = t.x < bounds.min_x ? bounds.min_x : std::min(t.x, bounds.max_x);
            t.y = t.y < bounds.min_y ? bounds.min_y : std::min(t.y, bounds.max_y);
            RagdollNode& n = nodes[i];
            const Vec2D delta = t - n.position;
            // A correction longer than 10 units is applied in full to the node alone, so a distant
            // node can't drag its parent along. The root has no parent to share with.
            if (dot(delta, delta) > 100.0 || n.parent < 0) {
                n.position = n.position + delta;
            } else {
                // Otherwise the two ends share the correction: a delta of (4, 0) moves the node by
                // 2 and the parent by -2. Since previous stays put, the correction also feeds into
                // the next step's velocity.
                n.position = n.position + delta * 0.5;
                RagdollNode& parent = nodes[uint32_t(n.parent)];
                parent.position = parent.position - delta * 0.5;
            }
        }
    }
}

void Ragdoll::debug_draw() {
    set_immediate_colour(0.0f, 0.0f, 1.0f, 1.0f);
    set_immediate_line_width(2.0f);
    const double a = director ? director->interpolation : 1.0;
    // At interpolation 0.25 a node is drawn a quarter of the way from its saved position to its
    // current one.
    auto drawn = [&](const RagdollNode& n) { return n.saved * (1.0 - a) + n.position * a; };
    const Vec2D root_parent = previous_anchor * (1.0 - a) + anchor * a;
    const double rim = static_cast<double>(0.06f);
    for (const RagdollNode& n : nodes) {
        const Vec2D p = drawn(n);
        const Vec2D parent = n.parent < 0 ? root_parent : drawn(nodes[uint32_t(n.parent)]);
        immediate_begin(kImmediateLineStrip);
        immediate_vertex(p.x, p.y);
        immediate_vertex(parent.x, parent.y);
        immediate_end();
        immediate_begin(kImmediateTriangleFan);
        immediate_vertex(p.x, p.y);
        // 36 steps of 10 degrees, plus one that repeats the first rim point to close the disc.
        for (int j = 0; j <= 36; ++j) {
            const double angle = j * 0.17453292519943295;
            immediate_vertex(p.x - rim * std::sin(angle), p.y + rim * std::cos(angle));
        }
        immediate_end();
    }
    set_immediate_line_width(4.0f);
    set_immediate_colour(1.0f, 0.0f, 0.0f, 1.0f);
    for (const RagdollPlane& plane : planes) {
        // The normal turned by 90 degrees runs along the plane; a unit normal gives a line
        // reaching 30 units each way from the plane's point.
        const Vec2D along = Vec2D{-plane.normal.y, plane.normal.x} * 30.0;
        immediate_begin(kImmediateLineStrip);
        immediate_vertex(plane.point.x + along.x, plane.point.y + along.y);
        immediate_vertex(plane.point.x - along.x, plane.point.y - along.y);
        immediate_end();
        immediate_begin(kImmediateLineStrip);
        immediate_vertex(plane.point.x, plane.point.y);
        immediate_vertex(plane.point.x + plane.normal.x, plane.point.y + plane.normal.y);
        immediate_end();
    }
}

}  // namespace brennic
