// The transform's blending between fixed steps, its matrix and its point mappings.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/Transform.h"

using namespace brennic;

namespace {

// Gives each test a new Director with one scene and one entity carrying a Transform. The tests set
// current and previous values by hand or let a FixedStepper step roll them over, then read the
// blend by array index: 0 is x, 3 the x scale with its flip, 5 the rotation.
struct OneTransform : ::testing::Test {
    void SetUp() override {
        scene = director.CreateScene("S");
        t = scene->AddComponent<Transform>(scene->create_entity());
    }
    Director director;
    Scene* scene = nullptr;
    Transform* t = nullptr;
};

TEST_F(OneTransform, AMoveBeforeTheFirstStepShowsOnlyAtTheEnd) {
    t->position = {4, 5, 6};
    EXPECT_EQ(t->fresh, 1);
    EXPECT_EQ(t->interpolated(0.5)[0], 0) << "fresh: the start values below t = 1";
    EXPECT_EQ(t->interpolated(1.0)[0], 4);
    FixedStepper(director).step();
    EXPECT_EQ(t->fresh, 0);
    t->position.x = 8;
    // The step made 4 the previous x, so a quarter of the way to 8 is 4 + 0.25 * 4 = 5.
    EXPECT_DOUBLE_EQ(t->interpolated(0.25)[0], 5);
    EXPECT_EQ(t->update_priority(), -99999);
}

TEST_F(OneTransform, RotationBlendsTheShortWay) {
    t->fresh = 0;
    t->previous_rotation = 350;
    t->rotation = 10;
    // From 350 to 10 the short way is +20, so halfway is 360; the result is not wrapped to 0.
    EXPECT_DOUBLE_EQ(t->interpolated(0.5)[5], 360);
    t->previous_rotation = 10;
    t->rotation = 350;
    EXPECT_DOUBLE_EQ(t->interpolated(0.5)[5], 0);
    t->rotation = std::nan("");
    EXPECT_TRUE(std::isnan(t->interpolated(0.5)[5])) << "a non-number end gives the current value";
}

TEST_F(OneTransform, FlipsShowAtOnceOnlyAtTheEndOfAStep) {
    // Clears fresh first; otherwise a blend below 1 would give the start values and hide the flip
    // rule.
    FixedStepper(director).step();
    t->scale = {2, 3};
    // Equal scales at both ends leave the sign as the only thing that can change.
    t->previous_scale = {2, 3};
    t->flip.x = -1;
    EXPECT_EQ(t->interpolated(1.0)[3], -2);
    EXPECT_EQ(t->interpolated(0.5)[3], 2) << "the previous flip until the next step";
    const auto full = t->interpolated_full(0.5);
    EXPECT_EQ(full[3], 2) << "scales without the flips";
    EXPECT_EQ(full[7], 1);
    FixedStepper(director).step();
    EXPECT_EQ(t->interpolated(0.5)[3], -2);
}

TEST_F(OneTransform, MatrixAndPointMappings) {
    t->position = {10, 20, 3};
    t->rotation = 90;
    t->scale = {2, 3};
    const Matrix4 m = t->matrix(1.0);
    const auto apply = [&](double x, double y) {
        return std::pair<double, double>{m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
    };
    const auto a = apply(1, 0), b = apply(0, 1);
    // (1, 0) scales to (2, 0), turns to (0, 2) and moves to (10, 22); (0, 1) goes through (0, 3)
    // and (-3, 0) to (7, 20).
    EXPECT_NEAR(a.first, 10, 1e-5);
    EXPECT_NEAR(a.second, 22, 1e-5);
    EXPECT_NEAR(b.first, 7, 1e-5);
    EXPECT_NEAR(b.second, 20, 1e-5);
    EXPECT_EQ(m[14], 3);
    t->flip = {-1, 1};
    t->rotation = 33;
    const Vec2D p{1.25, -7.5};
    const Vec2D w = t->local_to_world(p);
    const Vec2D back = t->world_to_local(w);
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
}

TEST_F(OneTransform, CopyStateTakesTheValuesNotTheComponent) {
    Transform* other = scene->AddComponent<Transform>(scene->create_entity());
    other->position = {1, 2, 3};
    other->previous_rotation = 45;
    // A new transform starts with fresh at 1, so a 0 in the target must have been copied.
    other->fresh = 0;
    t->copy_state(*other);
    EXPECT_EQ(t->position.z, 3);
    EXPECT_EQ(t->previous_rotation, 45);
    EXPECT_EQ(t->fresh, 0);
    EXPECT_NE(t->entity, other->entity);
}

} // namespace
