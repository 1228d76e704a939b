// Distortion and scream rings without a window: how they grow, shrink and fade, when they go,
// and the one quad they share.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/view/battlefield/DistortionRings.h"
#include "util/memory/ComponentHandle.h"

using namespace brennic::battlefield;

namespace distortion_test {

using namespace brennic;

struct RingsStage {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* shared = director->CreateScene("Shared");
    Scene* scene = director->CreateScene("Battle");
    RingsStage() {
        director->shared_scene = shared;
        director->dt = 1.0 / 64.0;
    }
    // Unlocked steps until the ring goes (or the limit); the number taken.
    template <class Ring> int run(Ring* ring, int limit) {
        PooledHandle<Ring> h(ring);
        for (int i = 1; i <= limit; ++i) {
            h.get()->unlocked_update();
            if (!h.valid() || h.get()->destroyed) return i;
        }
        return -1;
    }
};

TEST(DistortionRing, AGrowingRingFadesInAndOutAndGoesPastTwiceItsWidth) {
    RingsStage s;
    // Rate 2 over (2 x 3 + 1): the radius runs from -1 at 2 x 7 / 7 = 2 units a second.
    auto* ring = s.scene->AddComponent<DistortionRing>(s.scene->create_entity(), Vec3D{4, 0, 4}, 14.0, 1.0, 3.0);
    EXPECT_EQ(ring->size, 12.0);
    EXPECT_DOUBLE_EQ(ring->rate, 2.0);
    EXPECT_EQ(ring->progress, 0.0);
    EXPECT_FLOAT_EQ(ring->info[0], float(-1.0 / 12.0));
    ring->unlocked_update();
    // r = 7 x (2 / 64) - 1 = -0.78125: fading in at 0.78125.
    EXPECT_FLOAT_EQ(ring->info[0], float(-0.78125 / 12.0));
    EXPECT_FLOAT_EQ(ring->info[2], float(0.78125 * double(0.005f)));
    // Gone once r > 6: progress above 1, at the 33rd step of 2/64 in all.
    EXPECT_EQ(1 + s.run(ring, 100), 33);
}

TEST(DistortionRing, ANegativeWidthShrinksFromTheOutsideAndGoesPastMinusTwo) {
    RingsStage s;
    auto* ring = s.scene->AddComponent<DistortionRing>(s.scene->create_entity(), Vec3D{4, 0, 4}, 14.0, 1.0, -3.0);
    EXPECT_DOUBLE_EQ(ring->rate, -2.0);
    EXPECT_EQ(ring->progress, 1.0);
    ring->unlocked_update();
    EXPECT_FLOAT_EQ(ring->info[0], float((7.0 * (1.0 - 2.0 / 64.0) - 1.0) / 12.0));
    // r < -2 once progress < -1/7: 1 + 1/7 over 2/64 a step is 36.57 steps, so the 37th in all.
    EXPECT_EQ(1 + s.run(ring, 100), 37);
}

TEST(ScreamRing, WithNoDurationItFadesOverAThirdOfASecond) {
    RingsStage s;
    auto* ring = s.scene->AddComponent<ScreamRing>(s.scene->create_entity(), Vec3D{2, 0, 2}, 0.0);
    EXPECT_FLOAT_EQ(ring->info[0], -0.2f);
    EXPECT_FLOAT_EQ(ring->info[1], 0.2f);
    ring->unlocked_update();
    // 75 x (1/64) - 5 units out, and 1 - 3/64 of its strength left.
    EXPECT_FLOAT_EQ(ring->info[0], float((75.0 / 64.0 - 5.0) / 25.0));
    EXPECT_FLOAT_EQ(ring->info[2], float((1.0 - 3.0 / 64.0) * 0.2));
    // Faded out after a third of a second: 21.33 steps of 1/64, so the 22nd in all.
    EXPECT_EQ(1 + s.run(ring, 100), 22);
}

TEST(DistortionRing, EveryRingDrawsTheOneSharedQuad) {
    RingsStage s;
    auto* a = s.scene->AddComponent<DistortionRing>(s.scene->create_entity(), Vec3D{1, 0, 1}, 1.0, 1.0, 2.0);
    auto* b = s.scene->AddComponent<ScreamRing>(s.scene->create_entity(), Vec3D{2, 0, 2}, 1.0);
    auto* c = s.scene->AddComponent<DistortionRing>(s.scene->create_entity(), Vec3D{3, 0, 3}, 1.0, 1.0, 2.0);
    ASSERT_NE(a->quad_buffer, nullptr);
    EXPECT_EQ(a->quad_buffer, b->quad_buffer);
    EXPECT_EQ(a->quad_buffer, c->quad_buffer);
    EXPECT_EQ(a->quad_buffer->entity->scene, s.shared);
    EXPECT_EQ(a->quad_buffer->quad.vertices.size(), 4u);
    EXPECT_EQ(a->quad_buffer->quad.indices.size(), 6u);
}

}  // namespace distortion_test
