// The passives that answer or change the hits their owner takes or deals, on the ability board:
// A at (3,5) strikes O in front of it at (4,5) with its basic attack (2 physical damage), and O's
// health, statuses and strength tell what the passive did.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace taken_hit_passives_test {

using namespace bound_test;

struct Board {
    BoundBattle b;
    Character* a = nullptr;
    Character* o = nullptr;
    explicit Board(int attacker_side = 2) {
        a = b.cat("A", {3, 5}, attacker_side);
        o = b.cat("O", {4, 5}, 1);
        o->facing = {-1, 0};
        b.control->battle_began = true;
    }
    void strike() { b.strike(a, {1, 0}); }
};

// Each passive on O, what else stands on the board, and O's health and StrengthUp after A's blow.
TEST(TakenHitPassives, EachChangesOrAnswersTheBlowItsOwnerTakes) {
    struct Case {
        const char* passive;
        const char* data;
        std::function<void(Board&)> arrange;
        int health;
        int strength_up;
        int attacker_side = 2;
    };
    auto enemies_around = [](Board& t) {
        t.b.cat("E1", {4, 4}, 2);
        t.b.cat("E2", {4, 6}, 2);
    };
    const Case cases[] = {
        {"StatusOnTookDamage", "{ StrengthUp 1 }", nullptr, 18, 1},
        {"StatusOnTookDamage", "{ chance 0 StrengthUp 1 }", nullptr, 18, 0},
        {"StatusOnTookDamageWhileNotDoingAbility", "{ StrengthUp 1 }", nullptr, 18, 1},
        {"StatusOnTookDamageWhileNotDoingAbility", "{ StrengthUp 1 }", [](Board& t) { t.o->casting = t.o->basic_attack; }, 18, 0},
        // Of a blow of 2, one taken off and applied once; all of it taken off, still shown, applied twice.
        {"ConvertDamageToScaledStatus", "{ stacks 1 StrengthUp 1 }", nullptr, 19, 1},
        {"ConvertDamageToScaledStatus", "{ stacks 3 StrengthUp 1 }", nullptr, 20, 2},
        {"CapDamageFromAllies", "1", nullptr, 18, 0},
        // A blow from behind the lines: the attacker on O's side.
        {"CapDamageFromAllies", "1", nullptr, 19, 0, 1},
        // The hitter next to it braces it by 1; three enemies around and 2 stacks leave 1, never 0.
        {"BraceForEachNeighboringEnemy", "1", nullptr, 19, 0},
        {"BraceForEachNeighboringEnemy", "2", enemies_around, 19, 0},
        {"BraceForEachNeighboringEnemy", "1", nullptr, 18, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " " + k.data);
        Board t(k.attacker_side);
        ASSERT_NE(t.b.attach(k.passive, t.o, k.data), nullptr);
        t.b.frame();
        if (k.arrange) k.arrange(t);
        t.strike();
        t.o->casting = nullptr;
        EXPECT_EQ(t.o->health, k.health);
        EXPECT_EQ(t.o->status_stacks("StrengthUp"), k.strength_up);
    }
}

// Once hurt to its cap of a full dodge, the next blow finds no accuracy left.
TEST(TakenHitPassives, TheDodgeGrowsWithEachBlowUpToItsCap) {
    Board t;
    ASSERT_NE(t.b.attach("StackingDodgeChanceOnTookDamage", t.o, "{ amount 100% cap 1 }"), nullptr);
    t.b.frame();
    t.strike();
    EXPECT_EQ(t.o->health, 18) << "the first blow lands";
    for (int i = 0; i < 3; ++i) t.strike();
    EXPECT_EQ(t.o->health, 18) << "the later ones miss";
}

// O's basic attack crits on whoever hurt it, and only on them.
TEST(TakenHitPassives, AGrudgeMakesTheBasicAttackCritOnTheOneWhoHurt) {
    Board t;
    Character* other = t.b.cat("B", {5, 5}, 2);
    ASSERT_NE(t.b.attach("Vengeful", t.o, ""), nullptr);
    t.b.frame();
    t.b.strike(t.o, {-1, 0});
    EXPECT_EQ(t.a->health, 18) << "no grudge yet";
    t.strike();
    t.b.strike(t.o, {-1, 0});
    EXPECT_LT(t.a->health, 16) << "the grudge's crit";
    t.b.strike(t.o, {1, 0});
    EXPECT_EQ(other->health, 18) << "no grudge against B";
}

// A blow of A's basic attack travelling east crits when it meets O's front, not its back; the
// basic-attack form asks for the basic attack, the other for a physical blow.
TEST(TakenHitPassives, ABlowAtTheFrontCrits) {
    struct Case {
        const char* passive;
        bool facing_the_hitter;
        bool basic_attack;
        int32_t type;
        bool crits;
    };
    const Case cases[] = {
        {"FrontstabCritChance", true, false, damage_type::physical, true},
        {"FrontstabCritChance", false, false, damage_type::physical, false},
        {"FrontstabCritChance", true, false, damage_type::spell, false},
        {"FrontstabBasicAttackCritChance", true, true, damage_type::spell, true},
        {"FrontstabBasicAttackCritChance", true, false, damage_type::physical, false},
        {"FrontstabBasicAttackCritChance", false, true, damage_type::physical, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + (k.facing_the_hitter ? " at the front" : " in the back") +
                     (k.basic_attack ? ", basic attack" : ""));
        Board t;
        t.o->facing = k.facing_the_hitter ? iVec2D{-1, 0} : iVec2D{1, 0};
        ASSERT_NE(t.b.attach(k.passive, t.a, "1"), nullptr);
        t.b.frame();
        DamageInstance d;
        d.amount = 2;
        d.type = k.type;
        d.source = t.a->grid_object;
        d.direction = {1, 0};
        d.target_cell = {4, 5};
        d.cant_miss = true;
        // A blow in the back does no more for being in the back: only the crit tells.
        d.can_backstab = false;
        if (k.basic_attack) d.ability = t.a->basic_attack;
        d.id = DamageInstance::NextID();
        t.o->ReceiveDamage(d);
        if (k.crits)
            EXPECT_LT(t.o->health, 18);
        else
            EXPECT_EQ(t.o->health, 18);
    }
}

// Strength follows the enemies on the cells next to it as its numbers are worked out again.
TEST(TakenHitPassives, StrengthGrowsWithEachNeighbouringEnemy) {
    Board t;
    t.o->recompute_stats(nullptr, true);
    const int32_t own = t.o->stats[0];
    ASSERT_NE(t.b.attach("StrengthForEachNeighboringEnemy", t.o, "2"), nullptr);
    t.b.frame();
    t.o->recompute_stats(nullptr, true);
    EXPECT_EQ(t.o->stats[0], own + 2) << "A next to it";
    t.b.cat("E", {4, 4}, 2);
    t.b.cat("F", {5, 5}, 1);
    t.o->recompute_stats(nullptr, true);
    EXPECT_EQ(t.o->stats[0], own + 4) << "A and E, not its ally F";
}

// O (side 1) lands a status on T; E1..E3 are its other enemies, A its ally. Poisons spread to up to
// the stacks of other enemies and are never spread again; a strength, or a poison on an ally, stays.
TEST(TakenHitPassives, ADebuffOnAnEnemySpreadsToOthersOnce) {
    struct Case {
        const char* status;
        bool on_ally;
        int stacks;
        int spread_to;
    };
    const Case cases[] = {
        {"Poison", false, 2, 2},
        {"Poison", false, 5, 3},
        {"StrengthUp", false, 2, 0},
        {"Poison", true, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.status) + (k.on_ally ? " on the ally" : "") + " x" + std::to_string(k.stacks));
        BoundBattle b;
        Character* o = b.cat("O", {1, 1}, 1);
        Character* a = b.cat("A", {1, 3}, 1);
        Character* t = b.cat("T", {5, 5}, 2);
        std::vector<Character*> others;
        for (int i = 0; i < 3; ++i) others.push_back(b.cat("E" + std::to_string(i), {7, 2 + 2 * i}, 2));
        Passive* p = b.attach("SpreadExtraDebuffs", o, std::to_string(k.stacks));
        ASSERT_NE(p, nullptr);
        p->stacks = k.stacks;
        b.frame();
        Character* first = k.on_ally ? a : t;
        b.apply(k.status, first, 2, "", o);
        EXPECT_EQ(first->status_stacks(k.status), 2);
        int reached = 0;
        for (Character* e : others) {
            const int got = e->status_stacks(k.status);
            EXPECT_TRUE(got == 0 || got == 2) << e->name << " has " << got;
            reached += got > 0;
        }
        EXPECT_EQ(reached, k.spread_to);
        if (!k.on_ally) { EXPECT_EQ(a->status_stacks(k.status), 0) << "never to the owner's ally"; }
        EXPECT_EQ(o->status_stacks(k.status), 0);
    }
}

}  // namespace taken_hit_passives_test
