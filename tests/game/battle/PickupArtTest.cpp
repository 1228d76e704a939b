// What lies on the developer's board is drawn with the demo's pickup art, and each frame before
// drawing the art's child "coin" shows the pickup's own frame: the dish it drew, or as many coins
// as the pile holds.
#include <gtest/gtest.h>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/PhaseList.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "tests/game/battle/DrawnMeadow.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

// Null comes back for a character without an entity, an entity without a Renderer, no child named
// "coin", or a child that is not a MovieClip, so the test asserts both results before it reads any
// frame.
swf::MovieClip* coin_child(Character& c) {
    Renderer* r = c.entity ? c.entity->GetComponent<Renderer>() : nullptr;
    return r ? dynamic_cast<swf::MovieClip*>(r->find_child("coin")) : nullptr;
}

TEST(PickupArt, TheBoardsMealAndCoinShowTheirOwnFrameOnTheirArt) {
    // Declaration order sets the lifetimes: at the inner closing brace the battle goes first, then
    // its options, the view and the shell, and by_name outlives them all.
    PassivesByName by_name;
    {
        art_shell::DemoArtShell shell({"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/battleui.swf"}, true);
        AnimatorCharacterView view;
        Options options = drawn_meadow_options(shell, view);
        options.level = "blank";
        DemoBattle b(options);
        b.step(5);
        Character* meal = nullptr;
        Character* coin = nullptr;
        for (Character* c : b.characters()) {
            if (c->name == "Food") meal = c;
            if (c->name == "Coin") coin = c;
        }
        ASSERT_NE(meal, nullptr);
        ASSERT_NE(coin, nullptr);
        swf::MovieClip* dish = coin_child(*meal);
        swf::MovieClip* pile = coin_child(*coin);
        ASSERT_NE(dish, nullptr) << "the food's art has its child";
        ASSERT_NE(pile, nullptr) << "the coins' art has its child";
        EXPECT_EQ(dish->frameCount(), 3);
        EXPECT_EQ(pile->frameCount(), 10);
        // Coins count from 1 and current_frame from 0: 7 coins give frame 6, 1 gives 0, and 25 is
        // capped at the tenth frame, 9.
        for (int32_t coins : {7, 1, 25}) {
            pickup_of(coin)->stacks = coins;
            // Only the prerender phase runs here, so the new pile reaches the art without a battle
            // step in between.
            b.scene->run_phase(kPrerender);
            EXPECT_EQ(pile->current_frame, std::min(coins, 10) - 1) << coins << " coins";
            EXPECT_FALSE(pile->playing()) << coins;
            EXPECT_EQ(dish->current_frame, pickup_of(meal)->frame - 1);
        }
        // The view is taken off the director while both still exist; the block's end destroys
        // them.
        set_character_view(*b.director, nullptr);
    }
}

}  // namespace
}  // namespace brennic::demo_battle
