// A cat of the demo walking in a drawn battle: its art has a walk, so the steps across the board
// show the walk and not the cat standing idle as it slides along.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/CoreComponents/Animator.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/view/characters/CharacterPictures.h"
#include "tests/game/battle/DrawnMeadow.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"

using namespace brennic::characters;

namespace brennic::demo_battle::cat_walk {
namespace {

// The label a fighter's animator shows, empty while it has no clip.
std::string shown_label(const Character& c) {
    Animator* a = c.entity ? c.entity->GetComponent<Animator>() : nullptr;
    swf::MovieClip* clip = a ? a->get_target() : nullptr;
    return clip ? clip->currentLabel() : std::string();
}

bool stepping(const Character& c) {
    return c.combat_animation_queue && c.combat_animation_queue->current.kind == CombatAnimation::Move;
}

// Marigold, the only one acting, walks two cells along the meadow: at every frame of her steps
// she is drawn in her walk, in the facing she walks with, and she arrives where she was sent.
TEST(CatWalkDrawn, ACatMovingAcrossTheBoardIsDrawnWalking) {
    PassivesByName installed;
    art_shell::DemoArtShell shell{{"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/battleui.swf"}, true};
    AnimatorCharacterView view;
    DemoBattle b(drawn_meadow_options(shell, view));
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* marigold = b.find("Marigold");
    ASSERT_NE(marigold, nullptr);
    // The first open cell two steps away.
    iVec2D to = marigold->position();
    for (const iVec2D d : {iVec2D{0, -2}, iVec2D{-2, 0}, iVec2D{0, 2}, iVec2D{2, 0}}) {
        const iVec2D cell = marigold->position() + d;
        if (b.grid->in_bounds(cell) && b.grid->closest_open_tile({cell}, marigold->grid_object, false) == cell) {
            to = cell;
            break;
        }
    }
    ASSERT_NE(to, marigold->position()) << "no open cell near Marigold";
    bool sent = false;
    const std::function<TurnAction(Character&)> plan = [&](Character& c) {
        if (&c != marigold || sent || !c.basic_move) return TurnAction();
        sent = true;
        return TurnAction::use_ability(c.basic_move, to, c.GetFacingTowards(to), &c);
    };
    choose_by_plan(b, plan);

    std::vector<std::string> while_stepping;
    bool walked = false;
    const bool arrived = b.run_until(
        [&] {
            if (stepping(*marigold)) {
                walked = true;
                while_stepping.push_back(shown_label(*marigold));
            }
            return walked && !stepping(*marigold) && b.control->current_character != marigold;
        },
        3000);
    ASSERT_TRUE(arrived) << "Marigold's walk never ended; sent " << sent << ", walked " << walked << ", at " << marigold->position().x << "," << marigold->position().y << " to " << to.x << "," << to.y;
    EXPECT_EQ(marigold->position(), to);
    ASSERT_GT(while_stepping.size(), 10u) << "too few frames of the walk seen";
    for (size_t i = 0; i < while_stepping.size(); ++i)
        EXPECT_TRUE(while_stepping[i] == "walkF" || while_stepping[i] == "walkB")
            << "frame " << i << " of the walk shows \"" << while_stepping[i] << "\"";
}

}  // namespace
}  // namespace brennic::demo_battle::cat_walk
