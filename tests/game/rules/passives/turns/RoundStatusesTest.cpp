// The alpha's mark, the ammunition count, bounties and the statuses that count rounds, on the
// ability board: hits received, deaths, turn ends and idle upkeeps of the characters, and the
// rounds the turn controller builds.
#include <string>

#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/turns/AlphaTurns.h"
#include "game/rules/passives/turns/CyborgTurns.h"
#include "game/rules/passives/stats/AlphaCat.h"
#include "game/rules/passives/items/Ammo.h"
#include "game/rules/passives/spawns/Bounty.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace round_and_mark_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
namespace damage_type = characters::damage_type;

// O carries the statuses, E (its enemy) sets them, F is E's ally and A is O's.
struct Board {
    BoundBattle b;
    Character* o = b.cat("O", {3, 3}, 1);
    Character* a = b.cat("A", {3, 5}, 1);
    Character* e = b.cat("E", {4, 3}, 2);
    Character* f = b.cat("F", {7, 7}, 2);

    bool alpha(Character* c) {
        c->recompute_stats(nullptr, false);
        return c->ability_state.is_alpha;
    }
    // The extra turns at the start of the round the controller builds next.
    int round_start_turns(Character* c) {
        b.control->NextTurn();
        int n = 0;
        for (const battlefield::TurnEntry& t : b.control->turns)
            if (t.kind == battlefield::TurnKind::RoundStart && t.character.get() == c) ++n;
        return n;
    }
};

// The newest alpha is the only one; the mark is the status's, rebuilt with every recompute.
TEST(MarkStatuses, ThereIsOneAlphaTheNewest) {
    Board w;
    EXPECT_FALSE(w.alpha(w.o));
    w.b.apply("AlphaCat", w.o, 1);
    EXPECT_TRUE(w.alpha(w.o));
    w.b.apply("AlphaCat", w.a, 1);
    EXPECT_FALSE(w.alpha(w.o));
    EXPECT_EQ(live(w.o, "AlphaCat"), 0);
    EXPECT_TRUE(w.alpha(w.a));
    // The mark is the status's: it goes when the status does.
    AlphaCat* mark = w.a->GetLiveComponent<AlphaCat>();
    ASSERT_NE(mark, nullptr);
    mark->Remove();
    EXPECT_FALSE(w.alpha(w.a));
}

// The count goes once nothing is left, however it came down to nothing or below.
TEST(MarkStatuses, AmmoGoesOnceNothingIsLeft) {
    struct Case {
        int first;
        int added;      // a second application by name
        int taken;      // stacks subtracted afterwards, the count allowed below 0
        bool kept;
        int left;
    };
    const Case cases[] = {
        {3, -1, 0, true, 2},
        {2, -2, 0, false, 0},
        {1, -2, 0, false, 0},
        {3, 0, 3, false, 0},
        {3, 0, 5, false, 0},
        {3, 0, 2, true, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.first) + " " + std::to_string(k.added) + " -" + std::to_string(k.taken));
        Board w;
        Status* ammo = w.b.apply("Ammo", w.o, k.first);
        ASSERT_NE(ammo, nullptr);
        if (k.added != 0) w.b.apply("Ammo", w.o, k.added);
        if (k.taken != 0) ammo->SubtractStacks(k.taken, false);
        EXPECT_EQ(live(w.o, "Ammo"), k.kept ? 1 : 0);
        if (k.kept) EXPECT_EQ(w.o->status_stacks("Ammo"), k.left);
    }
}

// Hits from a character on the marked owner hurt a quarter more (truncated); others do not.
TEST(BountyStatuses, HitsFromCharactersHurtAQuarterMore) {
    struct Case {
        int32_t type;
        int amount;
        bool from_character;
        int after;
    };
    const Case cases[] = {
        {damage_type::physical, 5, true, 6},   {damage_type::physical, 3, true, 3},
        {damage_type::spell, 4, true, 5},       {damage_type::trample, 8, true, 10},
        {damage_type::knockblock, 4, true, 5},  {damage_type::heal, -4, true, -4},
        {damage_type::status, 4, true, 4},      {damage_type::tile, 4, true, 4},
        {damage_type::physical, 5, false, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.type) + " for " + std::to_string(k.amount));
        Board w;
        w.b.apply("Bounty", w.o, 3, "", w.e);
        DamageInstance d;
        d.amount = k.amount;
        d.type = k.type;
        d.source = k.from_character ? w.f->grid_object : nullptr;
        d.id = DamageInstance::NextID();
        w.o->receive_damage_passives(d, nullptr, false);
        EXPECT_EQ(d.amount, k.after);
    }
}

// The setter is paid the stacks when the owner dies while the setter lives; the bounty ends with
// the setter's turn, its death or the owner's.
TEST(BountyStatuses, TheSetterIsPaidForTheDeathWhileItsBountyLasts) {
    enum class Before { nothing, others_turn_end, setters_turn_end, setter_dies, setter_dies_and_upkeep };
    struct Case {
        Before before;
        bool lasts;
        int paid;
    };
    const Case cases[] = {
        {Before::nothing, true, 3},
        {Before::others_turn_end, true, 3},
        {Before::setters_turn_end, false, 0},
        {Before::setter_dies, true, 0},
        {Before::setter_dies_and_upkeep, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.before));
        Board w;
        w.b.apply("Bounty", w.o, 3, "", w.e);
        switch (k.before) {
            case Before::nothing: break;
            case Before::others_turn_end: w.b.end_turn(w.f); break;
            case Before::setters_turn_end: w.b.end_turn(w.e); break;
            case Before::setter_dies: w.b.hit(w.e, 100, w.f); break;
            case Before::setter_dies_and_upkeep:
                w.b.hit(w.e, 100, w.f);
                w.o->idle_upkeep();
                break;
        }
        EXPECT_EQ(live(w.o, "Bounty"), k.lasts ? 1 : 0);
        const int coins = w.e->held_coins;
        w.b.hit(w.o, 100, w.a);
        ASSERT_TRUE(w.o->dead);
        EXPECT_EQ(w.e->held_coins - coins, k.paid);
        EXPECT_EQ(live(w.o, "Bounty"), 0);
    }
}

// Each instance adds a turn at the start of the rounds while it lasts; a stack goes at each round
// end, and the last takes its turn back.
TEST(RoundStatuses, AlphaTurnsGiveATurnAtEachRoundStartWhileTheyLast) {
    for (int applications : {0, 1, 2}) {
        SCOPED_TRACE(applications);
        Board w;
        for (int i = 0; i < applications; ++i) ASSERT_NE(w.b.apply("AlphaTurns", w.o, 2), nullptr);
        EXPECT_EQ(w.round_start_turns(w.o), applications);
        EXPECT_EQ(w.round_start_turns(w.a), 0);
        w.b.round_end(w.o);
        EXPECT_EQ(live(w.o, "AlphaTurns"), applications);
        EXPECT_EQ(w.o->turn_order.round_start_bonus_turns, applications);
        w.b.round_end(w.o);
        EXPECT_EQ(live(w.o, "AlphaTurns"), 0);
        EXPECT_EQ(w.o->turn_order.round_start_bonus_turns, 0);
    }
}

// The list lands on the owner as each round begins, for the stacks' worth of rounds; the data's
// "stacks" counts the rounds and is no status of the list.
TEST(RoundStatuses, CyborgTurnsApplyTheirListAtEachRoundBegin) {
    for (const char* data : {"{ statuses { StrengthUp 1 } }", "{ stacks 2 StrengthUp 1 }"}) {
        SCOPED_TRACE(data);
        Board w;
        w.b.apply("CyborgTurns", w.o, 2, data);
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 0);
        w.b.control->NextTurn();
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 1);
        EXPECT_EQ(w.o->status_stacks("CyborgTurns"), 1);
        EXPECT_FALSE(w.o->HasStatus("stacks"));
        // On to the next round: every turn of this one passes, the round ends and the next begins.
        const int32_t round = w.b.control->round;
        for (int i = 0; i < 40 && w.b.control->round == round; ++i) w.b.control->NextTurn();
        ASSERT_EQ(w.b.control->round, round + 1);
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 2);
        EXPECT_EQ(live(w.o, "CyborgTurns"), 0);
        for (int i = 0; i < 40 && w.b.control->round == round + 1; ++i) w.b.control->NextTurn();
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 2);
    }
}

}  // namespace
}  // namespace round_and_mark_test
