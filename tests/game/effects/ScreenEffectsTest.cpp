// The zoom-out and the effect that stays behind its tracked object, on a headless director.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/effects/ScreenEffects.h"

using namespace brennic::effects;

namespace brennic {
namespace {

// Stands in for the scene's cameras: the zoom finds them by their class and scales their
// entities' transforms.
class Camera : public DeriveComponentWithBoilerplate<Camera, Component, 7> {};

struct ScreenStage {
    Director director;
    Scene* scene = director.CreateScene("Battle");

    Transform* camera(Vec2D scale) {
        Entity* e = scene->create_entity();
        Transform* t = scene->AddComponent<Transform>(e);
        t->scale = scale;
        scene->AddComponent<Camera>(e);
        return t;
    }
    void step(int n = 1) { FixedStepper(director).step(n); }
};

TEST(SlowZoomOut, ZoomsEveryCameraBackOverItsDurationThenRestoresIt) {
    ScreenStage s;
    Transform* a = s.camera({1, 1});
    Transform* b = s.camera({2, 0.5});
    auto* zoom = s.scene->AddComponent<SlowZoomOut>(s.scene->create_entity(), 2.0, 1.0);
    const PooledHandle<SlowZoomOut> h(zoom);
    EXPECT_EQ(a->scale.x, 2.0);
    EXPECT_EQ(b->scale.y, 1.0);
    s.step(30);
    // Half way: 1 / (0.5 × 2 + 0.5).
    EXPECT_NEAR(a->scale.x, 1.0 / 1.5, 1e-9);
    EXPECT_NEAR(b->scale.x, 2.0 / 1.5, 1e-9);
    s.step(29);
    EXPECT_TRUE(h.valid());
    s.step(2);
    EXPECT_FALSE(h.valid());
    EXPECT_EQ(a->scale.x, 1.0);
    EXPECT_EQ(b->scale.x, 2.0);
    EXPECT_EQ(b->scale.y, 0.5);
    EXPECT_EQ(b->previous_scale.x, 2.0) << "no blend back from the zoomed scale";
}

// A duration of 0 (or of one step) is over at the first update: the cameras end at their own
// scale, never at a scale computed from 0 / 0.
TEST(SlowZoomOut, AZoomWithoutDurationJumpsToItsEnd) {
    for (double duration : {0.0, 1.0 / 60.0, -1.0}) {
        SCOPED_TRACE(duration);
        ScreenStage s;
        Transform* a = s.camera({1.5, 1.5});
        auto* zoom = s.scene->AddComponent<SlowZoomOut>(s.scene->create_entity(), 3.0, duration);
        const PooledHandle<SlowZoomOut> h(zoom);
        s.step();
        EXPECT_EQ(a->scale.x, 1.5);
        EXPECT_TRUE(std::isfinite(a->scale.y));
        s.step();
        EXPECT_FALSE(h.valid());
        EXPECT_EQ(a->scale.y, 1.5);
    }
}

// Stands in for what makes a camera follow the action: it moves and turns the camera in every
// step, ahead of the zoom.
class FollowTransform : public DeriveComponentWithBoilerplate<FollowTransform, Component, 40> {
public:
    int32_t update_priority() const override { return -1; }
    void update() override {
        Transform* t = GetComponent<Transform>();
        t->position.x += 3.0;
        t->rotation += 10.0;
        t->depth += 1.0;
        t->flip.x = -t->flip.x;
    }
};

// The end leaves nothing to blend in the frame after it: the camera's scale, and whatever else the
// camera changed in that last step, is drawn as it stands.
TEST(SlowZoomOut, TheCameraIsDrawnAsItStandsOnceTheZoomEnds) {
    ScreenStage s;
    Transform* a = s.camera({1, 1});
    s.scene->AddComponent<FollowTransform>(a->entity);
    auto* zoom = s.scene->AddComponent<SlowZoomOut>(s.scene->create_entity(), 2.0, 0.5);
    const PooledHandle<SlowZoomOut> h(zoom);
    for (int i = 0; i < 60 && h.valid(); ++i) s.step();
    ASSERT_FALSE(h.valid());
    EXPECT_EQ(a->scale.x, 1.0);
    const auto drawn = a->interpolated_full(0.0), now = a->interpolated_full(1.0);
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], now[i]) << "value " << i;
}

TEST(SlowZoomOut, ACameraThatGoesFirstIsLeftAlone) {
    ScreenStage s;
    Transform* a = s.camera({1, 1});
    auto* zoom = s.scene->AddComponent<SlowZoomOut>(s.scene->create_entity(), 2.0, 1.0);
    const PooledHandle<SlowZoomOut> h(zoom);
    a->destroy_entity();
    s.step(70);
    EXPECT_FALSE(h.valid());
}

struct Tracked {
    ScreenStage stage;
    Transform* target = nullptr;
    Transform* effect = nullptr;
    DepthTrackingBehindEffect* behind = nullptr;

    Tracked() {
        Entity* t = stage.scene->create_entity();
        target = stage.scene->AddComponent<Transform>(t);
        target->position = {1, 0, 1};
        Entity* e = stage.scene->create_entity();
        effect = stage.scene->AddComponent<Transform>(e);
        effect->position = {1, 0, 1};
        behind = stage.scene->AddComponent<DepthTrackingBehindEffect>(e, target);
    }
};

TEST(DepthTrackingBehindEffect, StaysBehindTheDeepestPointAndNeverComesForward) {
    Tracked t;
    const PooledHandle<DepthTrackingBehindEffect> h(t.behind);
    const double k = 0.7071067811865476;
    EXPECT_NEAR(t.effect->position.x, 1 + 0.001 * k, 1e-12) << "placed at once";
    EXPECT_NEAR(t.effect->position.y, -0.001 * 0.8944271909999159, 1e-12);
    t.target->position = {3, 0, 3};  // 2√2 deeper
    t.stage.step();
    const double deep = 2 * std::sqrt(2.0) + 0.001;
    EXPECT_NEAR(t.behind->depth, deep, 1e-9);
    EXPECT_NEAR(t.effect->position.z, 1 + deep * k, 1e-9);
    t.target->position = {0, 0, 0};  // towards the viewer
    t.stage.step();
    EXPECT_NEAR(t.behind->depth, deep, 1e-9);
    EXPECT_NEAR(t.effect->position.z, 1 + deep * k, 1e-9);
    t.target->position = {10, 0, 10};  // past the limit
    t.stage.step();
    EXPECT_FALSE(h.valid());
}

TEST(DepthTrackingBehindEffect, RemovesItselfWhenTheTrackedObjectGoes) {
    Tracked t;
    const PooledHandle<DepthTrackingBehindEffect> h(t.behind);
    t.target->destroy_entity();
    t.stage.step(2);
    EXPECT_FALSE(h.valid());
    EXPECT_NE(t.effect, nullptr);
}

// Made on a bare entity, the effect gives it a transform and stands behind its target at once;
// made for a target already gone, it goes during its own creation.
TEST(DepthTrackingBehindEffect, ABareEntityGetsATransformAndAGoneTargetEndsTheEffectAtOnce) {
    ScreenStage stage;
    Entity* t = stage.scene->create_entity();
    Transform* target = stage.scene->AddComponent<Transform>(t);
    target->position = {2, 0, 2};
    Entity* bare = stage.scene->create_entity();
    auto* behind = stage.scene->AddComponent<DepthTrackingBehindEffect>(bare, target);
    ASSERT_NE(behind, nullptr);
    ASSERT_NE(behind->transform, nullptr);
    EXPECT_EQ(behind->transform, bare->GetComponent<Transform>());
    EXPECT_EQ(behind->max_depth, 10.0);
    const double k = 0.7071067811865476;
    EXPECT_NEAR(behind->depth, 4 * k + 0.001, 1e-9) << "its late update ran inside its creation";
    EXPECT_NEAR(behind->transform->position.x, (4 * k + 0.001) * k, 1e-9);

    Entity* gone = stage.scene->create_entity();
    Transform* dead = stage.scene->AddComponent<Transform>(gone);
    stage.scene->destroy_component(dead, true);
    auto* orphan = stage.scene->AddComponent<DepthTrackingBehindEffect>(stage.scene->create_entity(), dead);
    ASSERT_NE(orphan, nullptr);
    EXPECT_TRUE(orphan->destroyed);
}

}  // namespace
}  // namespace brennic
