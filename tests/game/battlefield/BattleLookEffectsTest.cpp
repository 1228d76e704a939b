// The battle picture's side of the statuses that only change how the battle looks, reached through
// the statuses by name once the view has handed its effects to the rules.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/BattleLookHooks.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/battlefield/Lighting.h"
#include "game/view/battlescene/BattleLookEffects.h"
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

}  // namespace
}  // namespace battle_look_effects_test
