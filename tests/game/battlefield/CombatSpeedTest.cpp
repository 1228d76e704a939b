// The "combat_speed" setting in a drawn battle: the turn controller hands it to the battle's hit
// pause every update, the hit pause runs the game at it, a round message keeps the battle at
// normal speed, and floating numbers divide their pace by it so they rise alike at every speed.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "tests/common/HeldSettings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/items/Equipment.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/characters/CharacterPictures.h"
#include "tests/game/support/DemoArtShell.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic {
namespace {


// A battle scene with its turn controller, drawn by the characters' view, or headless.
struct CombatSpeedBattle {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    test::HeldSettings settings;
    // The numbers' pictures are empty clips: their pace is what counts here.
    art_shell::EmptyClipShell shell;
    AnimatorCharacterView view;
    Scene* scene = nullptr;
    TurnControl* control = nullptr;

    CombatSpeedBattle(const std::string& speed, bool drawn) {
        director->seed_random(5);
        settings.values["combat_speed"] = speed;
        director->context.settings = &settings;
        if (drawn) {
            director->context.shell = &shell;
            set_character_view(*director, &view);
        }
        set_damage_text_styles(*director, RukObject());
        scene = director->CreateScene("Battle");
        if (drawn) scene->AddComponent<RenderCore>(scene->create_entity(), 40);
        control = scene->AddComponent<TurnControl>(scene->create_entity());
    }
    ~CombatSpeedBattle() { set_character_view(*director, nullptr); }
    void step(int64_t n = 1) { FixedStepper(*director).step(n); }
    HitPause* hit_pause() { return control->FindSceneComponent<HitPause>(); }
};

TEST(CombatSpeed, TheSettingReachesTheHitPauseWhichRunsTheGameAtIt) {
    const struct {
        const char* setting;
        bool message_showing;
        double speed;
    } cases[] = {
        {"2.0", false, 2.0},
        {"0.5", false, 0.5},
        // What is no positive number plays at normal speed.
        {"fast", false, 1.0},
        {"-3", false, 1.0},
        {"2.0", true, 1.0},
    };
    for (const auto& c : cases) {
        CombatSpeedBattle b(c.setting, true);
        b.control->normal_speed_requested = c.message_showing;
        b.step();
        HitPause* pause = b.hit_pause();
        ASSERT_NE(pause, nullptr) << c.setting;
        EXPECT_EQ(pause->time_scale, c.speed) << c.setting << " " << c.message_showing;
        pause->unlocked_update();
        EXPECT_EQ(b.director->context.frame_time_scale, c.speed) << c.setting << " " << c.message_showing;
    }
    // Every update writes it again: the message over, the set speed is back.
    CombatSpeedBattle b("2.0", true);
    b.control->normal_speed_requested = true;
    b.step();
    ASSERT_NE(b.hit_pause(), nullptr);
    EXPECT_EQ(b.hit_pause()->time_scale, 1.0);
    b.step();
    EXPECT_EQ(b.hit_pause()->time_scale, 2.0);
}

TEST(CombatSpeed, HeadlessTheSettingMakesNoHitPause) {
    CombatSpeedBattle b("2.0", false);
    b.step(3);
    EXPECT_EQ(b.hit_pause(), nullptr);
    EXPECT_EQ(b.control->combat_speed, 2.0);
}

// At speed s the game runs s fixed steps in the time of one: a number that advances 1/s of a
// step's time per step rises as fast in the player's time at every speed. A hit pause's slowing
// is not undone: the number slows with the rest of the battle. Found items keep the same pace.
TEST(CombatSpeed, FloatingNumbersDivideTheirPaceByTheCombatSpeed) {
    for (double speed : {1.0, 2.0, 4.0}) {
        CombatSpeedBattle b(std::to_string(speed), true);
        b.step();
        auto* number = b.scene->AddComponent<DamageNumber>(b.scene->create_entity());
        ASSERT_NE(number, nullptr);
        number->init_text(u"-3", Vec3D{1.0, 0.0, 1.0}, "health_damage", nullptr, {}, 3);
        EXPECT_EQ(number->time_scale, 1.0 / speed) << speed;
        const double before = number->timer;
        b.step(4);
        EXPECT_NEAR(before - number->timer, 4.0 * b.director->dt / speed, 1e-12) << speed;
        b.hit_pause()->hit();
        b.step(4);
        ASSERT_NEAR(b.director->context.frame_time_scale, HitPause::kSlow * speed, 1e-12) << speed << ": the pause slows the game";
        EXPECT_EQ(number->time_scale, 1.0 / speed) << speed << ": a hit pause keeps the base speed";
        // An item found waits behind the numbers at their pace.
        auto* found = b.scene->AddComponent<ItemBagger>(b.scene->create_entity());
        ASSERT_NE(found, nullptr);
        found->init(items::Equipment("Hat"), Vec3D{1.0, 0.0, 1.0}, nullptr);
        found->update();
        EXPECT_EQ(found->time_scale, 1.0 / speed) << speed;
    }
}

}  // namespace
}  // namespace brennic
