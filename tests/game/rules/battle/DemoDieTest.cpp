// The foundry's big die sides with everyone: the fight ends when either side falls, with the die
// still lying there, and it holds off neither side's defeat. Its steam vent blows a cat that ends
// its walk on the grate off onto a cell nearby.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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


// A cat walks two cells onto the vent's grate in its own turn: the vent blows it off onto another
// cell at most two away from the grate (this battle's draw sends it off the grate); without the
// vent's passive it stays where it stopped.
TEST(DemoFoundryVent, ACatThatEndsItsWalkOnTheVentIsBlownOntoACellNearby) {
    PassivesByName installed;
    for (const bool blows : {true, false}) {
        SCOPED_TRACE(blows ? "with the vent's passive" : "without");
        DemoBattle b({.level = "foundry"});
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        Character* vent = nullptr;
        for (Character* c : b.characters())
            if (c->name == "SteamVent") vent = c;
        ASSERT_NE(vent, nullptr) << "the level places it";
        const iVec2D grate = vent->position();
        ASSERT_EQ(grate, (iVec2D{6, 7}));
        EXPECT_FALSE(vent->kill_required_now) << "nobody need beat it";
        if (!blows)
            vent->for_each_passive([](Passive* p) {
                if (p->type_name() == "FlingObjectsOnTop") p->Remove();
            });
        Character* cat = b.find("Bramble");
        ASSERT_NE(cat, nullptr);
        b.step();
        cat->grid_object->Move(grate + iVec2D{0, 2}, true, true);
        bool walked = false;
        b.services.choose = [&](Character& c) {
            if (&c != cat || walked || !c.basic_move) return TurnAction(TurnActionKind::BrainEndTurn);
            walked = true;
            return TurnAction::use_ability(c.basic_move, grate, c.GetFacingTowards(grate), &c);
        };
        ASSERT_TRUE(b.run_until([&] { return walked; }, 3000)) << "the cat never had its turn";
        b.finish_casts();
        b.step(240);
        const iVec2D at = cat->position();
        const std::string where = std::to_string(at.x) + "," + std::to_string(at.y);
        if (!blows) {
            EXPECT_EQ(at, grate) << where;
            continue;
        }
        EXPECT_NE(at, grate) << "it stayed on the grate";
        EXPECT_LE(std::abs(at.x - grate.x) + std::abs(at.y - grate.y), 2) << where;
        EXPECT_TRUE(b.grid->in_bounds(at)) << where;
    }
}

}  // namespace
}  // namespace brennic::demo_battle
