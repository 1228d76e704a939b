// What the owner cast in a turn, on the ability board: its own strikes, walks and spells raise the
// cast hooks, the turn's begin and end hooks frame the turn, and a killing strike the kill hook.
#include <cmath>
#include <string>
#include <vector>

#include "game/rules/passives/triggers/TurnCastReactions.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace turn_cast_test {
namespace {

using namespace bound_test;

enum class Act { Strike, Walk, Spell };

struct Turn {
    BoundBattle b;
    Character* owner = b.cat("Owner", {3, 3}, 1);
    Character* foe = b.cat("Foe", {5, 3}, 2);
    Turn() {
        foe->max_health = foe->health = 500;
        owner->max_mana = 100;
    }
    void play(const std::vector<Act>& acts) {
        b.begin_turn(owner);
        for (Act a : acts) {
            owner->mana = 100;
            owner->move_points = owner->act_points = 5;
            if (a == Act::Strike) b.strike(owner);
            if (a == Act::Walk) b.walk(owner, {owner->position().x, owner->position().y + 1});
            if (a == Act::Spell) play_spell();
        }
    }
    void play_spell() {
        owner->mana = 100;
        b.cast(owner, owner->spells[0], foe->position());
        b.settle();
    }
};

TEST(TurnEndStatuses, TheTurnsCastsDecideWhetherTheStatusesLand) {
    struct Case {
        const char* what;
        const char* cls;
        const char* data;
        std::vector<Act> acts;
        int brace;
    };
    const Case cases[] = {
        {"no spell: strikes only", "StatusOnTurnEndIfDidntCastAbilityTypes", "{ type [spell] Brace 1 }", {Act::Strike, Act::Strike}, 1},
        {"one spell spoils it", "StatusOnTurnEndIfDidntCastAbilityTypes", "{ type [spell] Brace 1 }", {Act::Strike, Act::Spell}, 0},
        {"neither strike nor walk", "StatusOnTurnEndIfDidntCastAbilityTypes", "{ type [attack move] Brace 1 }", {Act::Spell}, 1},
        {"a walk counts as a move", "StatusOnTurnEndIfDidntCastAbilityTypes", "{ type [attack move] Brace 1 }", {Act::Walk}, 0},
        {"a statuses list", "StatusOnTurnEndIfDidntCastAbilityTypes", "{ type [attack] statuses { Brace 2 } }", {}, 2},
        {"exactly two spells", "StatusOnTurnEndIfCastNSpells", "{ spells 2 Brace 1 }", {Act::Spell, Act::Spell}, 1},
        {"three spells are not two", "StatusOnTurnEndIfCastNSpells", "{ spells 2 Brace 1 }", {Act::Spell, Act::Spell, Act::Spell}, 0},
        {"strikes are no spells", "StatusOnTurnEndIfCastNSpells", "{ spells 1 Brace 1 }", {Act::Strike}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Turn t;
        ASSERT_NE(t.b.attach(k.cls, t.owner, k.data), nullptr);
        t.b.frame();
        t.play(k.acts);
        t.b.end_turn(t.owner);
        t.b.settle();
        EXPECT_EQ(t.owner->status_stacks("Brace"), k.brace);
        // The next turn starts counting afresh.
        t.play({});
        t.b.end_turn(t.owner);
        t.b.settle();
        const bool empty_turn_lands = std::string(k.cls) == "StatusOnTurnEndIfDidntCastAbilityTypes";
        EXPECT_EQ(t.owner->status_stacks("Brace"), k.brace + (empty_turn_lands ? (k.brace ? k.brace : 1) : 0));
    }
}

// A count of spells left out of the data reads as none, with a warning naming the passive and its
// owner: a turn without spells then hands out the statuses, a turn with one does not.
TEST(TurnEndStatuses, ASpellCountLeftOutReadsAsNoneAndIsWarnedOf) {
    struct Case {
        std::vector<Act> acts;
        int brace;
    };
    for (const Case& k : {Case{{}, 1}, Case{{Act::Spell}, 0}}) {
        brennic::test::WarningCapture warnings;
        Turn t;
        ASSERT_NE(t.b.attach("StatusOnTurnEndIfCastNSpells", t.owner, "{ Brace 1 }"), nullptr);
        EXPECT_EQ(warnings.count_containing("StatusOnTurnEndIfCastNSpells of Owner"), 1u);
        t.b.frame();
        t.play(k.acts);
        t.b.end_turn(t.owner);
        t.b.settle();
        EXPECT_EQ(t.owner->status_stacks("Brace"), k.brace) << k.acts.size() << " spells";
    }
}

// The regeneration of a quiet turn, against a twin without the passive.
TEST(ManaRegenMultiplierIfNoCastSpells, AQuietTurnGivesMoreManaBackAndAnIdleOneMoreStill) {
    struct Case {
        const char* what;
        const char* data;
        std::vector<Act> acts;
        double factor;
        int health_bonus;
    };
    const Case cases[] = {
        {"no spell", "", {Act::Strike}, 1.5, 0},
        {"a spell", "", {Act::Spell}, 1.0, 0},
        {"a bare number", "2", {Act::Strike}, 2.0, 0},
        {"nothing at all", "{ no_action_bonus 0.5 no_action_health_regen 2 }", {}, 2.0, 2},
        {"an action is not idleness", "{ no_action_bonus 0.5 no_action_health_regen 2 }", {Act::Walk}, 1.5, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Turn t;
        Character* twin = t.b.cat("Twin", {0, 9}, 1);
        for (Character* c : {t.owner, twin}) c->base_mana_regen = 3;
        ASSERT_NE(t.b.attach("ManaRegenMultiplierIfNoCastSpells", t.owner, k.data), nullptr);
        t.b.frame();
        t.play(k.acts);
        for (Character* c : {t.owner, twin}) c->recompute_stats(nullptr, false);
        EXPECT_EQ(t.owner->mana_regen, static_cast<int>(std::ceil(twin->mana_regen * k.factor)));
        EXPECT_EQ(t.owner->health_regen, twin->health_regen + k.health_bonus);
    }
}

TEST(EnergyStorm, EveryPeriodthSpellOfATurnIsCastTwice) {
    struct Case {
        const char* what;
        const char* data;
        std::vector<bool> ready_before_spell;
    };
    const Case cases[] = {
        {"the third spell", "", {false, false, true, false, false, true}},
        {"from the turn's begin", "{ cycle_start 2 period 3 }", {true, false, false, true}},
        {"every second spell", "2", {false, true, false, true}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Turn t;
        ASSERT_NE(t.b.attach("EnergyStorm", t.owner, k.data), nullptr);
        t.b.frame();
        t.play({});
        for (size_t i = 0; i < k.ready_before_spell.size(); ++i) {
            SCOPED_TRACE(i);
            // The doubled spell uses the status up, and its repeat moves the count on no further.
            EXPECT_EQ(t.owner->status_stacks("DoubleCastSpellThisTurn") > 0, k.ready_before_spell[i]);
            t.play_spell();
        }
    }
}

// A spell of the owner's own strikes every cell beside it, an ally's too, with a hit drawn from
// the data; the caster itself is spared.
TEST(DamageNeighborTilesWhenCastSpell, ASpellStrikesEveryCellBesideTheCaster) {
    struct Case {
        const char* what;
        const char* data;
        bool spell;
        int beside_lost;
    };
    const Case cases[] = {
        {"one hit of 2", "[ { damage 2 type physical } ]", true, 2},
        {"one of two equal hits", "[ { damage 1 type physical } { damage 1 type physical } ]", true, 1},
        {"an empty list strikes with nothing", "[ ]", true, 0},
        {"a strike is no spell", "[ { damage 2 type physical } ]", false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Turn t;
        Character* foe_beside = t.b.cat("FoeBeside", {3, 2}, 2);
        Character* ally_beside = t.b.cat("AllyBeside", {3, 4}, 1);
        ASSERT_NE(t.b.attach("DamageNeighborTilesWhenCastSpell", t.owner, k.data), nullptr);
        t.b.frame();
        t.b.begin_turn(t.owner);
        if (k.spell)
            t.play_spell();
        else
            t.b.strike(t.owner, {-1, 0});
        EXPECT_EQ(foe_beside->health, 20 - k.beside_lost);
        EXPECT_EQ(ally_beside->health, 20 - k.beside_lost);
        EXPECT_EQ(t.owner->health, 20);
    }
}

// A kill sends a burst of the stacks' damage onto every other enemy half a second later.
TEST(DamageEnemiesOnKill, EveryOtherEnemyIsStruckHalfASecondAfterAKill) {
    Turn t;
    Character* other = t.b.cat("Other", {8, 8}, 2);
    Character* friend_ = t.b.cat("Friend", {0, 0}, 1);
    Passive* p = t.b.attach("DamageEnemiesOnKill", t.owner, "");
    ASSERT_NE(p, nullptr);
    p->stacks = 2;
    Character* victim = t.b.cat("Victim", {4, 3}, 2);
    victim->health = 2;
    t.b.frame();
    const int foe_before = t.foe->health;
    t.play({Act::Strike});
    ASSERT_TRUE(victim->dead);
    EXPECT_EQ(other->health, 20) << "not at once";
    for (int i = 0; i < 120; ++i) t.b.frame();
    t.b.settle();
    EXPECT_EQ(other->health, 18);
    EXPECT_EQ(t.foe->health, foe_before - 2);
    EXPECT_EQ(friend_->health, 20);
    EXPECT_EQ(t.owner->health, 20);
}

}  // namespace
}  // namespace turn_cast_test
