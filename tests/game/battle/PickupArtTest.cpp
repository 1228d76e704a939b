// What lies on the developer's board is drawn with the demo's pickup art, and each frame before
// drawing the art's child "coin" shows the pickup's own frame: the dish it drew.
#include <gtest/gtest.h>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/PhaseList.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/Pickups.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "tests/game/battle/DrawnMeadow.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

swf::MovieClip* coin_child(Character& c) {
    Renderer* r = c.entity ? c.entity->GetComponent<Renderer>() : nullptr;
    return r ? dynamic_cast<swf::MovieClip*>(r->find_child("coin")) : nullptr;
}

TEST(PickupArt, TheBoardsMealShowsItsOwnFrameOnItsArt) {
    const CharacterMakers saved = character_makers();
    const auto saved_attach = abilities::attach_passive_by_name;
    install_passive_makers();
    {
        art_shell::DemoArtShell shell({"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/battleui.swf"}, true);
        AnimatorCharacterView view;
        Options options = drawn_meadow_options(shell, view);
        options.level = "blank";
        DemoBattle b(options);
        b.step(5);
        Character* meal = nullptr;
        for (Character* c : b.characters())
            if (c->name == "Food") meal = c;
        ASSERT_NE(meal, nullptr);
        swf::MovieClip* dish = coin_child(*meal);
        ASSERT_NE(dish, nullptr) << "the food's art has its child";
        EXPECT_EQ(dish->frameCount(), 3);
        for (int32_t frame : {3, 1, 2, 9}) {
            pickup_of(meal)->frame = frame;
            b.scene->run_phase(kPrerender);
            EXPECT_EQ(dish->current_frame, std::min(frame, 3) - 1) << frame << ", held to the art's frames";
            EXPECT_FALSE(dish->playing()) << frame;
        }
        set_character_view(*b.director, nullptr);
    }
    character_makers() = saved;
    abilities::attach_passive_by_name = saved_attach;
}

}  // namespace
}  // namespace brennic::demo_battle
