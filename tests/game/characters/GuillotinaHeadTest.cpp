// The guillotine boss's flying head: it arcs to its cell in one second of game time, fast at
// first and slowing down, and stays there.
#include <gtest/gtest.h>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/characters/GuillotinaHead.h"

namespace brennic {
namespace {

TEST(GuillotinaHeadBounce, TheHeadArcsToItsCellInOneSecond) {
    Director director;
    Scene* scene = director.CreateScene("Battle");
    Entity* e = scene->create_entity();
    auto* t = scene->AddComponent<Transform>(e);
    t->position = {2.0, 4.0, 2.0};
    auto* bounce = scene->AddComponent<GuillotinaHeadBounce>(e);
    bounce->init({6.5, 0.0, 4.5});
    scene->start_pending();
    struct Step {
        int frames;
        Vec3D at;
    };
    // Half a second in: (1 - 0.5)^2 of the start, three quarters of the way.
    for (const Step& k : {Step{30, {5.375, 1.0, 3.875}}, Step{30, {6.5, 0.0, 4.5}}, Step{30, {6.5, 0.0, 4.5}}}) {
        for (int i = 0; i < k.frames; ++i) scene->run_fixed_phases();
        EXPECT_NEAR(t->position.x, k.at.x, 1e-9);
        EXPECT_NEAR(t->position.y, k.at.y, 1e-9);
        EXPECT_NEAR(t->position.z, k.at.z, 1e-9);
    }
    director.destroy_all();
}

}  // namespace
}  // namespace brennic
