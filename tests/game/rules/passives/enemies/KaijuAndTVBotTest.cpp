// The kaiju, the TV bot and the chance to lose a turn's actions, on the ability board: hits come
// through the owner's ReceiveDamage, statuses through apply_status, and abilities are re-read
// through their own refresh.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/battlefield/Level.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "util/core/Random.h"

namespace kaiju_and_tv_bot_test {

using namespace bound_test;

// K, the kaiju at (4, 4), is struck from the left with a push of 2 by H, tagged "kaiju" or not.
TEST(KaijuKnockbackImmune, OnlyAnotherKaijusBlowPushesAndCritsIt) {
    struct Case {
        bool hitter_kaiju;
        bool from_ability;
        int32_t type;
        bool pushed;
        int loss;
    };
    const Case cases[] = {
        {false, true, damage_type::physical, false, 3},
        {false, false, damage_type::physical, false, 3},
        // Another kaiju's blow is a sure crit (twice the damage).
        {true, true, damage_type::physical, true, 6},
        {true, true, damage_type::spell, true, 6},
        // A tick of a status (no ability behind it) keeps its push but is not a sure crit.
        {true, false, damage_type::physical, true, 3},
        {true, true, damage_type::status, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hitter_kaiju ? "kaiju" : "cat") + (c.from_ability ? " ability" : " no ability") +
                     " type " + std::to_string(c.type));
        BoundBattle b;
        Character* k = b.cat("K", {4, 4}, 2);
        Character* h = b.cat("H", {3, 4}, 1);
        if (c.hitter_kaiju) h->tags.push_back("kaiju");
        ASSERT_NE(b.attach("KaijuKnockbackImmune", k), nullptr);
        DamageInstance d;
        d.amount = 3;
        d.type = c.type;
        d.knockback = 2;
        d.direction = {1, 0};
        d.target_cell = {4, 4};
        d.source = h->grid_object;
        d.ability = c.from_ability ? h->basic_attack : nullptr;
        d.can_backstab = false;
        d.can_revive = true;
        d.id = DamageInstance::NextID();
        k->ReceiveDamage(d);
        EXPECT_EQ(k->grid_object->knockback != iVec2D(0, 0), c.pushed);
        EXPECT_EQ(20 - k->health, c.loss);
        EXPECT_FALSE(k->revivable_hit) << "no hit revives a kaiju";
    }
}

TEST(KaijuKnockbackImmune, OnlyAKaijuMovesItByADisplacement) {
    for (bool kaiju : {false, true}) {
        BoundBattle b;
        b.add_displacement_manager();
        Character* k = b.cat("K", {4, 4}, 2);
        Character* h = b.cat("H", {3, 4}, 1);
        if (kaiju) h->tags.push_back("kaiju");
        ASSERT_NE(b.attach("KaijuKnockbackImmune", k), nullptr);
        // A displacement is refused from a cat; a status of another kind lands from anyone.
        b.apply("SetDistanceDisplace", k, 2, "", h);
        b.settle();
        EXPECT_EQ(k->position() != iVec2D(4, 4), kaiju) << kaiju;
        b.apply("StrengthUp", k, 1, "", h);
        EXPECT_EQ(k->status_stacks("StrengthUp"), 1) << kaiju;
    }
}

// K (side 2), whose buddy is its rival R, wins as R falls, alive or felled in the same exchange.
TEST(KaijuWinCon, TheRivalsFallWinsTheBattleAndLeavesTheKaijuUnkillable) {
    for (bool felled_first : {false, true}) {
        SCOPED_TRACE(felled_first ? "felled first" : "standing");
        BoundBattle b;
        auto* level = b.scene->AddComponent<battlefield::Level>(b.scene->create_entity());
        Character* k = b.cat("K", {2, 2}, 2);
        Character* r = b.cat("R", {7, 7}, 1);
        Character* other = b.cat("O", {7, 2}, 1);
        ASSERT_NE(b.attach("Buddy", k, "{ obj R allies_only false }"), nullptr);
        ASSERT_NE(b.attach("KaijuWinCon", k, "Pyrophina"), nullptr);
        b.frame();
        b.hit(other, 100, k);
        EXPECT_TRUE(b.control->actions.empty()) << "another's fall wins nothing";
        if (felled_first) {
            b.hit(k, 100, r);
            ASSERT_TRUE(k->dead);
        }
        b.hit(r, 100, k);
        ASSERT_TRUE(r->dead);
        for (int guard = 0; guard < 10 && !b.control->actions.empty(); ++guard) {
            TurnAction action = std::move(b.control->actions.front());
            b.control->actions.pop_front();
            b.control->ExecuteAction(std::move(action));
        }
        EXPECT_FALSE(k->dead);
        EXPECT_GE(k->health, 1);
        EXPECT_EQ(k->weak_threshold, -1);
        EXPECT_TRUE(level->forced_win) << "the battle ends won";
        b.hit(k, 100, r);
        EXPECT_FALSE(k->dead) << "no hit kills it after";
    }
}

// Bot B on side 2, its ally A and its enemy E; which of E's abilities can be cast once read again.
TEST(TVBotDisable, TheBotsFoesLoseTheirKindOfAbilityWhileItStands) {
    struct Case {
        const char* passive;
        bool attack;
        bool move;
        bool spell;
    };
    const Case cases[] = {
        {"TVBotDisableAttack", true, false, false},
        {"TVBotDisableMove", false, true, false},
        {"TVBotDisableSpells", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passive);
        BoundBattle b;
        Character* bot = b.cat("B", {5, 5}, 2);
        Character* ally = b.cat("A", {6, 5}, 2);
        Character* enemy = b.cat("E", {1, 1}, 1);
        ASSERT_NE(b.attach(c.passive, bot), nullptr);
        b.frame();
        for (Character* who : {bot, ally, enemy}) b.refresh(who);
        EXPECT_EQ(enemy->basic_attack->cost_info.cant_cast, c.attack);
        EXPECT_EQ(enemy->basic_move->cost_info.cant_cast, c.move);
        EXPECT_EQ(enemy->spells[0]->cost_info.cant_cast, c.spell);
        for (Character* friendly : {bot, ally}) {
            EXPECT_FALSE(friendly->basic_attack->cost_info.cant_cast) << friendly->name;
            EXPECT_FALSE(friendly->basic_move->cost_info.cant_cast) << friendly->name;
            EXPECT_FALSE(friendly->spells[0]->cost_info.cant_cast) << friendly->name;
        }
        b.hit(bot, 100, enemy);
        ASSERT_TRUE(bot->dead);
        b.frame();
        b.refresh(enemy);
        EXPECT_FALSE(enemy->basic_attack->cost_info.cant_cast || enemy->basic_move->cost_info.cant_cast ||
                     enemy->spells[0]->cost_info.cant_cast)
            << "a fallen bot reaches no one";
    }
}

TEST(ChanceToDisableActionsIfNotCharmed, ADrawnTurnLeavesOnlyTheMoveUnlessCharmed) {
    struct Case {
        const char* chance;
        bool charmed;
        bool disabled;
    };
    const Case cases[] = {
        {"\"100%\"", false, true},
        {"1", false, true},
        {"0", false, false},
        {"\"100%\"", true, false},
        // Not a chance: said, and the owner acts.
        {"{ chance 1 }", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chance) + (c.charmed ? " charmed" : ""));
        BoundBattle b;
        Character* o = b.cat("O", {2, 2}, 2);
        Character* charmer = b.cat("C", {7, 7}, 1);
        ASSERT_NE(b.attach("ChanceToDisableActionsIfNotCharmed", o, c.chance), nullptr);
        if (c.charmed) { ASSERT_NE(b.apply("Charmed", o, 2, "", charmer), nullptr); }
        // One roll a turn, whatever the data: the rolls after it are the same.
        Random one_roll_on = thread_random;
        random_unit(one_roll_on);
        b.begin_turn(o);
        EXPECT_TRUE(thread_random.get().s0 == one_roll_on.s0 && thread_random.get().s1 == one_roll_on.s1 &&
                    thread_random.get().s2 == one_roll_on.s2 && thread_random.get().s3 == one_roll_on.s3);
        b.refresh(o);
        EXPECT_EQ(o->basic_attack->cost_info.cant_cast, c.disabled);
        EXPECT_EQ(o->spells[0]->cost_info.cant_cast, c.disabled);
        EXPECT_FALSE(o->basic_move->cost_info.cant_cast) << "the move is always left";
    }
}

}  // namespace kaiju_and_tv_bot_test
