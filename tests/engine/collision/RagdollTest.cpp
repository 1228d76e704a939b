// The ragdoll: the skeleton from marker points, the angle and distance constraints, the step
// (anchor lag, spin, a time scale of zero) and the debug view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/UtilComponents/Collision/Ragdoll.h"
#include "rendering/ImmediateMode.h"

namespace brennic {
namespace {

Vec2D rotated(Vec2D v, double degrees) {
    const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

void expect_near(Vec2D a, Vec2D b, const char* what, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
}

class Ragdolls : public ::testing::Test {
protected:
    void SetUp() override {
        scene = director.CreateScene("House");
        rag = scene->AddComponent<Ragdoll>(scene->create_entity());
    }

    // E and the body marker at the origin (the root hangs at the anchor), the body pointing
    // along +x; the head marker starts 2 past the body's tip and points up by 5, every other
    // limb starts i below the tip and points down by 3. A skeleton at rest.
    void build_standard() {
        std::array<Vec2D, kRagdollMarkers> o, t;
        o[0] = {0, 0};
        t[0] = {10, 0};
        o[1] = {12, 0};
        t[1] = {12, 5};
        for (int i = 2; i < kRagdollMarkers; ++i) {
            o[size_t(i)] = {10.0, -1.0 * i};
            t[size_t(i)] = o[size_t(i)] + Vec2D{0, -3};
        }
        rag->build_from_markers({0, 0}, o, t);
    }

    Director director;
    Scene* scene = nullptr;
    Ragdoll* rag = nullptr;
};

TEST_F(Ragdolls, SkeletonFollowsTheMarkerTable) {
    rag->anchor = {3, 4};
    std::array<Vec2D, kRagdollMarkers> o, t;
    for (int i = 0; i < kRagdollMarkers; ++i) {
        o[size_t(i)] = Vec2D{5.0 + i, 7.0 + 2 * i};
        t[size_t(i)] = o[size_t(i)] + Vec2D{1.0 + i, 0.5};
    }
    const Vec2D e{2, 3};
    rag->build_from_markers(e, o, t);
    ASSERT_EQ(rag->nodes.size(), 14u);
    expect_near(rag->nodes[0].position, e, "root at E");
    expect_near(rag->nodes[1].position, e + (t[0] - o[0]), "end of the body");
    expect_near(rag->nodes[2].position, rag->nodes[1].position + (o[1] - t[0]), "neck");
    expect_near(rag->nodes[7].position, rag->nodes[1].position + (o[6] - t[0]), "tail root");
    expect_near(rag->nodes[8].position, rag->nodes[2].position + (t[1] - o[1]), "head");
    expect_near(rag->nodes[13].position, rag->nodes[7].position + (t[6] - o[6]), "tail");
    const int parents[14] = {-1, 0, 1, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 7};
    const double limits[14] = {0, 360, 0, 0, 0, 0, 0, 0, 30, 145, 145, 145, 145, 145};
    for (uint32_t i = 0; i < 14; ++i) {
        EXPECT_EQ(rag->nodes[i].parent, parents[i]) << i;
        EXPECT_EQ(rag->nodes[i].limit, limits[i]) << i;
        EXPECT_EQ(rag->nodes[i].owner, rag);
        EXPECT_EQ(rag->nodes[i].previous, rag->nodes[i].position);
        EXPECT_EQ(rag->nodes[i].saved, rag->nodes[i].position);
    }
    const Vec2D root_rest = o[0] - e;
    EXPECT_NEAR(rag->nodes[0].length, std::hypot(root_rest.x, root_rest.y), 1e-12);
    EXPECT_NEAR(rag->nodes[8].length, std::hypot(t[1].x - o[1].x, t[1].y - o[1].y), 1e-12);
    EXPECT_EQ(rag->previous_anchor, rag->anchor);

    // A zero-length limb has a zero rest direction, not a NaN.
    t[3] = o[3];
    rag->build_from_markers(e, o, t);
    ASSERT_EQ(rag->nodes.size(), 14u) << "rebuilding empties the list first";
    EXPECT_EQ(rag->nodes[10].rest_direction, (Vec2D{0, 0}));
}

TEST_F(Ragdolls, HeadTurnsAtMostThirtyDegreesFromItsReference) {
    build_standard();
    const Vec2D neck = rag->nodes[2].position;  // (12, 0); the body has not turned
    rag->nodes[8].position = neck + rotated({0, 7}, 40);
    expect_near(rag->target_position(8), neck + rotated({0, 5}, 30), "clamped to 30 degrees, rest length");
    rag->nodes[8].position = neck + rotated({0, 7}, 20);
    expect_near(rag->target_position(8), neck + rotated({0, 5}, 20), "within the limit: current direction");
    rag->nodes[8].position = neck + rotated({0, 7}, -40);
    expect_near(rag->target_position(8), neck + rotated({0, 5}, -30), "clockwise too");
}

TEST_F(Ragdolls, BodyTurnsFreelyAndLockedNodesTurnWithIt) {
    build_standard();
    rag->nodes[1].position = {0, 25};  // body turned 90 degrees, stretched
    expect_near(rag->target_position(1), {0, 10}, "free node: current direction at rest length");
    // The neck's reference (1, 0) turns with the body by 90 degrees.
    expect_near(rag->target_position(2), Vec2D{0, 25} + Vec2D{0, 2}, "locked to the turned rest direction", 1e-9);
    rag->nodes[3].position = {50, 50};
    const Vec2D t3 = rag->target_position(3);
    expect_near(t3, Vec2D{0, 25} + rotated({0, -2}, 90), "arm root along its turned rest direction", 1e-9);
}

TEST_F(Ragdolls, BoundsAndPlanesKeepTargetsOnTheAllowedSide) {
    // A lone free root of rest length 10 below the x axis: its target is moved up onto the axis,
    // and the next pass stretches it back to its length along the axis.
    for (int with_plane = 0; with_plane < 2; ++with_plane) {
        build_standard();
        rag->nodes.count = 1;
        rag->nodes[0].length = 10;
        rag->nodes[0].limit = 360;
        rag->nodes[0].position = rag->nodes[0].previous = {10, -5};
        rag->planes.count = 0;
        rag->bounds.min_y = -std::numeric_limits<double>::infinity();
        if (with_plane) rag->planes.push_back({{0, 0}, {0, 1}});
        else rag->bounds.min_y = 0;
        rag->simulate(1e-7);
        expect_near(rag->nodes[0].position, {10, 0}, with_plane ? "plane" : "bounds", 1e-6);
    }
}

TEST_F(Ragdolls, LongCorrectionsMoveOnlyTheNodeShortOnesAreShared) {
    build_standard();
    const Vec2D neck = rag->nodes[2].position;
    // Everything at rest except the head, 30 units away: it snaps back alone.
    rag->nodes[8].position = rag->nodes[8].previous = rag->nodes[8].saved = neck + Vec2D{0, 35};
    rag->simulate(1e-7);  // no gravity or damping to speak of
    expect_near(rag->nodes[2].position, neck, "the parent stays", 1e-6);
    expect_near(rag->nodes[8].position, neck + Vec2D{0, 5}, "the head is back", 1e-6);

    build_standard();
    rag->nodes[8].position = rag->nodes[8].previous = rag->nodes[8].saved = neck + Vec2D{0, 7};
    rag->simulate(1e-7);
    EXPECT_GT(std::hypot(rag->nodes[2].position.x - neck.x, rag->nodes[2].position.y - neck.y), 1e-3)
        << "a short correction pulls the parent too";
}

TEST_F(Ragdolls, AnchorLagSpinAndTheStepWeights) {
    build_standard();
    rag->previous_anchor = {0, 0};
    rag->anchor = {1, 0};
    std::vector<Vec2D> before;
    for (const RagdollNode& n : rag->nodes) before.push_back(n.position);
    rag->simulate(1.0 / 60.0);
    // Smoothing weight 0.5: the lag takes half of the anchor's jump, the nodes the other half.
    EXPECT_NEAR(rag->anchor_lag.x, -0.5, 1e-12);
    for (uint32_t i = 0; i < rag->nodes.size(); ++i) {
        EXPECT_NEAR(rag->nodes[i].previous.x, before[i].x + 0.5, 1e-12) << i;
        EXPECT_EQ(rag->nodes[i].saved, before[i]) << i;
    }

    // Spin 0 changes nothing; any other spin is used once and cleared.
    build_standard();
    rag->spin = 0.0;
    for (int step = 0; step < 3; ++step) rag->simulate(1.0 / 60.0);
    const Vec2D plain = rag->nodes[13].position;
    build_standard();
    rag->spin = 3.0;
    rag->simulate(1.0 / 60.0);
    EXPECT_EQ(rag->spin, 0.0);
    rag->simulate(1.0 / 60.0);
    rag->simulate(1.0 / 60.0);
    EXPECT_GT(std::hypot(rag->nodes[13].position.x - plain.x, rag->nodes[13].position.y - plain.y), 1e-3);
}

// A time scale of 0 makes a step of 0; dividing the spin by it used to fill every position
// with infinities. Such a step does nothing, and the spin waits for a real one.
TEST_F(Ragdolls, ZeroTimeScaleSkipsTheStep) {
    build_standard();
    rag->spin = 2.0;
    rag->entity->time_scale = 0.0;
    std::vector<Vec2D> before;
    for (const RagdollNode& n : rag->nodes) before.push_back(n.position);
    director.update();
    for (uint32_t i = 0; i < rag->nodes.size(); ++i) {
        EXPECT_EQ(rag->nodes[i].position, before[i]) << i;
        EXPECT_TRUE(std::isfinite(rag->nodes[i].previous.x));
    }
    EXPECT_EQ(rag->spin, 2.0);
    rag->entity->time_scale = 1.0;
    director.update();
    EXPECT_EQ(rag->spin, 0.0);
    for (const RagdollNode& n : rag->nodes) EXPECT_TRUE(std::isfinite(n.position.x) && std::isfinite(n.position.y));
}

struct Strips {
    static inline int line_strips = 0, fans = 0, vertices = 0;
};

TEST_F(Ragdolls, DebugViewDrawsBonesJointsAndPlanes) {
    build_standard();
    rag->planes.push_back({{0, 0}, {0, 1}});
    ImmediateSink sink;
    sink.begin = [](int32_t primitive, const float*, float) {
        (primitive == kImmediateLineStrip ? Strips::line_strips : Strips::fans)++;
    };
    sink.vertex = [](float, float) { ++Strips::vertices; };
    const ImmediateSink previous = set_immediate_sink(sink);
    rag->debug_draw();
    set_immediate_sink(previous);
    EXPECT_EQ(Strips::line_strips, 14 + 2);
    EXPECT_EQ(Strips::fans, 14);
    EXPECT_EQ(Strips::vertices, 14 * (2 + 38) + 4);
    EXPECT_EQ(immediate_line_width(), 4.0f);
}

}  // namespace
}  // namespace brennic
