// The battle picture's side of the statuses that only change how the battle looks, reached through
// the statuses by name once the view has handed its effects to the rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/BattleLookHooks.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/battlefield/Lighting.h"
#include "game/view/battlescene/BattleLookEffects.h"
#include "tests/engine/particles/ParticleWorld.h"
#include "util/ruk/RukObject.h"

namespace battle_look_effects_test {
namespace {

using namespace brennic;

// A scene lit at an ambient of 0.2, with one character to carry the statuses.
struct LitScene {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = director->CreateScene("Battle");
    RukObject data = RukObject::load_from_text("ambient 0.2");
    battlefield::Lighting* lighting = nullptr;
    characters::Character* c = nullptr;

    LitScene() {
        battlescene::install_battle_look_effects();
        lighting = scene->AddComponent<battlefield::Lighting>(scene->create_entity());
        lighting->init(data);
        c = scene->AddComponent<characters::Character>(scene->create_entity());
    }
    ~LitScene() {
        passives::play_battle_background = nullptr;
        passives::fade_ambient_light_back = nullptr;
        passives::burst_particles = nullptr;
    }
    void steps(int n) { FixedStepper(*director).step(n); }
};

TEST(BattleLookEffects, AnAmbientLightFadeByNameBlendsTheLightBackOverItsSeconds) {
    LitScene s;
    s.steps(30);
    EXPECT_NEAR(s.lighting->ambient.r, 0.2, 1e-9) << "no fade before the status";
    const RukObject seconds = RukObject::load_from_text("v 2").child("v");
    EXPECT_EQ(passives::apply_status("RemoveAmbientLightEffects", s.c, 1, &seconds, s.c, nullptr, false, true), nullptr);
    EXPECT_EQ(s.lighting->blend_duration, 2.0);
    // One second of two: halfway from 0.2 to full light.
    s.steps(60);
    EXPECT_NEAR(s.lighting->ambient.r, 0.6, 0.02);
    s.steps(90);
    EXPECT_NEAR(s.lighting->ambient.r, 1.0, 1e-9);
}

// Without a background, a bar or particle definitions in the scene, asking for them changes nothing.
TEST(BattleLookEffects, ABattleWithoutItsPicturesIgnoresTheRest) {
    LitScene s;
    for (const char* status : {"PlayBackground", "ParticleBurst"})
        EXPECT_EQ(passives::apply_status(status, s.c, 1, nullptr, s.c, nullptr, false, true), nullptr) << status;
    EXPECT_EQ(s.lighting->blend_duration, 0.0);
}

// With the demo's particles, a vaporized creature bursts into as many drops of its critical-hit
// blood as the status has stacks, thrown on the whole the way the hit went.
TEST(BattleLookEffects, AVaporizedCreatureBurstsIntoTheDemosBloodAlongTheHit) {
    for (const int way : {1, -1}) {
        SCOPED_TRACE(way);
        std::ifstream in(std::filesystem::path(QUILL_SOURCE_DIR) / "demo" / "data" / "particles.ruk", std::ios::binary);
        test::ParticleWorld world({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        battlescene::install_battle_look_effects();
        auto* c = world.scene->AddComponent<characters::Character>(world.entity_at({2.5, 0.0, 2.5}));
        characters::DamageInstance hit;
        hit.direction = {way, 0};
        world.in_pass([&] { passives::apply_status("Vaporize", c, 10, nullptr, nullptr, &hit, false, true); });
        EXPECT_TRUE(c->dead);
        int drops = 0;
        double sideways = 0.0;
        for (const ComponentHandle& h : world.core->spawn("BloodCrit", c))
            if (const ParticleSystem* system = h.get_as<ParticleSystem>())
                for (const Particle& p : system->particles)
                    if (p.live()) {
                        ++drops;
                        sideways += p.vx;
                    }
        ASSERT_EQ(drops, 10);
        EXPECT_GT(way * sideways / drops, 1.0) << "the drops lean the hit's way";
        passives::burst_particles = nullptr;
    }
}

}  // namespace
}  // namespace battle_look_effects_test
