// The demo's rat king calls a rat of its court in the headless meadow: the rat is thrown onto the
// cell the king aimed at, is a rat of the demo's definitions on the enemies' side, and takes turns
// from the next round on.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

Character* first_named(DemoBattle& b, const std::string& name) {
    for (Character* c : b.characters())
        if (c->name == name && !c->dead) return c;
    return nullptr;
}

TEST(DemoSpawn, TheRatKingCallsARatOntoTheCellItAimsAtAndTheRatFightsFromTheNextRound) {
    // The meadow's third enemy is a rat king or a rat, by the battle's draws: take the first seed
    // that brings the king.
    std::unique_ptr<DemoBattle> b;
    Character* king = nullptr;
    for (uint64_t seed = 1; seed < 60 && !king; ++seed) {
        b = std::make_unique<DemoBattle>(Options{.level = "meadow", .seed = seed});
        ASSERT_TRUE(b->services.refusals.empty()) << b->services.refusals.front();
        king = first_named(*b, "RatKing");
    }
    ASSERT_NE(king, nullptr) << "no seed brought the rat king";
    Ability* call = nullptr;
    for (Ability* a : king->spells)
        if (a && a->definition_name() == "CallTheCourt") call = a;
    ASSERT_NE(call, nullptr) << "the king knows the call";
    // The free cell it can reach farthest from the cats' side.
    std::vector<iVec2D> cells = call->TargetTiles();
    ASSERT_FALSE(cells.empty());
    const iVec2D aim = *std::max_element(cells.begin(), cells.end(), [](iVec2D p, iVec2D q) {
        return p.x != q.x ? p.x < q.x : p.y < q.y;
    });
    const std::string king_label = b->label(*king);
    b->services.script[king_label] = {{cast_at("CallTheCourt", aim)}};
    const std::vector<Character*> at_start = b->characters();
    const size_t rats_before = std::count_if(at_start.begin(), at_start.end(), [](Character* c) { return c->name == "Rat"; });
    int32_t cast_round = -1;
    Character* called = nullptr;
    ASSERT_TRUE(b->run_until(
        [&] {
            if (!called)
                for (Character* c : b->characters())
                    if (c->name == "Rat" && c->position() == aim && !c->dead) {
                        called = c;
                        cast_round = b->control->round;
                    }
            return called && b->control->round >= cast_round + 2;
        },
        8000));
    const std::vector<Character*> all = b->characters();
    EXPECT_EQ(static_cast<size_t>(std::count_if(all.begin(), all.end(), [](Character* c) { return c->name == "Rat"; })),
              rats_before + 1);
    EXPECT_EQ(called->faction, 2) << "on the enemies' side";
    EXPECT_EQ(called->max_health, first_named(*b, "Rat") ? first_named(*b, "Rat")->max_health : called->max_health);
    EXPECT_NE(called->definition, nullptr) << "made from the demo's rat definition";
    const std::vector<std::string>& trace = b->services.trace;
    const std::string rat_turn = "turn " + b->label(*called);
    const auto first_turn = std::find(trace.begin(), trace.end(), rat_turn);
    ASSERT_NE(first_turn, trace.end()) << "the called rat took a turn";
    // Its first turn comes after the king's and after a round has begun since.
    const auto king_turn = std::find(trace.begin(), trace.end(), "turn " + king_label);
    ASSERT_NE(king_turn, trace.end());
    EXPECT_LT(king_turn, first_turn);
    EXPECT_EQ(call->uses_this_fight, 1);
}

// The crow queen's roof: two crow champions keep it, and only once they have fallen does the queen
// drop in with her consort and court (a wave comes when the board is cleared, so she cannot stand on it
// before hers); the fight goes on until she falls too.
TEST(DemoSpawn, TheCrowQueenDropsInWithHerCourtOnceHerGuardsHaveFallen) {
    DemoBattle b({.level = "crowqueen"});
    auto alive = [&](const std::string& name) {
        const std::vector<Character*> all = b.characters();
        return std::count_if(all.begin(), all.end(), [&](Character* c) { return c->name == name && !c->dead; });
    };
    std::vector<Character*> all = b.characters();
    EXPECT_EQ(alive("Crow"), 2) << "her guards";
    EXPECT_EQ(alive("CrowQueen"), 0) << "the queen is on the board before her guards fell";
    EXPECT_EQ(b.level->current_wave, 0);
    for (Character* c : all)
        if (c->name == "Crow" && !c->dead) c->Die(true, nullptr, false);
    ASSERT_TRUE(b.run_until([&] { return alive("CrowQueen") == 1; }, 200)) << "the queen never came";
    EXPECT_EQ(b.level->current_wave, 1);
    EXPECT_EQ(alive("CrowConsort"), 1) << "her consort";
    EXPECT_EQ(alive("Pigeon"), 1) << "a pigeon of her court";
    EXPECT_FALSE(b.level->victory) << "the guards' fall ended the fight";
    Character* queen = first_named(b, "CrowQueen");
    EXPECT_EQ(queen->faction, first_named(b, "Pigeon")->faction);
}

}  // namespace
}  // namespace brennic::demo_battle
