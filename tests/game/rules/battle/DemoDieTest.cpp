// The foundry's big die sides with everyone: the fight ends when either side falls, with the die
// still lying there, and it holds off neither side's defeat.
#include <gtest/gtest.h>

#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveMarks.h"
#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

Character* foundry_die(DemoBattle& b) {
    for (Character* c : b.characters())
        if (c->name == "Die") return c;
    return nullptr;
}

TEST(DemoDie, TheFoundrysDieEndsNeitherSidesFightAndHoldsOffNoDefeat) {
    PassivesByName installed;
    for (bool cats_fall : {true, false}) {
        SCOPED_TRACE(cats_fall ? "the cats fall" : "the foes fall");
        DemoBattle b({.level = "foundry"});
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        Character* die = foundry_die(b);
        ASSERT_NE(die, nullptr);
        ASSERT_NE(die->GetComponent<passives::DiceBehavior>(), nullptr);
        EXPECT_FALSE(b.services.is_living_player_side(*die));
        b.services.choose = [](Character&) { return TurnAction(TurnActionKind::BrainEndTurn); };
        // Both waves of foes, or every cat.
        for (int wave = 0; wave < 2; ++wave) {
            for (Character* c : b.characters())
                if (!c->dead && c != die && (c->is_player_cat == cats_fall)) c->Die(true, nullptr, false);
            b.run_until([&] { return cats_fall || b.level->current_wave >= 1; }, 3000);
            if (cats_fall) break;
        }
        const bool ended = b.run_until([&] { return b.services.victories + b.services.defeats > 0; }, 6000);
        ASSERT_TRUE(ended) << "the fight never ended";
        EXPECT_EQ(b.services.defeats, cats_fall ? 1 : 0);
        EXPECT_EQ(b.services.victories, cats_fall ? 0 : 1);
        EXPECT_FALSE(die->dead) << "the die outlasts the fight";
    }
}

}  // namespace
}  // namespace brennic::demo_battle
