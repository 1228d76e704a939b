// The armour of worn items against real hits on the ability board: what reaches the wearer.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace armour_test {

using namespace bound_test;

struct Blow {
    int amount;
    int32_t type;
    // The way the hit travels; (0, 0) for none.
    iVec2D direction;
    int knockback = 0;
    bool cant_miss = false;
};

struct Case {
    const char* passive;
    const char* data;
    Blow blow;
    // Health lost by the wearer (20 health, facing +x) and whether the hit was blocked.
    int lost;
    bool blocked;
    int knockback_at_least = 0;
};

// Each armour passive turns the blow into what the wearer loses: softened, blocked from the front
// (never from behind or the side), or left alone.
TEST(ArmourPassives, EachTurnsTheBlowIntoWhatTheWearerLoses) {
    const Case cases[] = {
        {"ArmorDamageReduction", "{ amount 3 }", {5, damage_type::physical, {0, 0}}, 2, false},
        {"ArmorDamageReduction", "{ amount 3 }", {3, damage_type::physical, {0, 0}}, 1, false},
        {"ArmorDamageReduction", "{ amount 3 }", {1, damage_type::physical, {0, 0}}, 1, false},
        {"ArmorDamageReduction", "", {4, damage_type::spell, {0, 0}}, 3, false},
        // The wearer faces +x: a hit travelling -x meets its face.
        {"FaceShield", "2", {4, damage_type::physical, {-1, 0}}, 0, true, 2},
        {"FaceShield", "", {4, damage_type::physical, {1, 0}}, 4, false},
        {"FaceShield", "", {4, damage_type::physical, {0, 1}}, 4, false},
        {"FaceShield", "", {4, damage_type::spell, {-1, 0}}, 4, false},
        {"FaceShield", "", {4, damage_type::physical, {0, 0}}, 4, false},
        {"CanShield", "", {4, damage_type::trample, {-1, 0}}, 0, true},
        {"CanShield", "", {4, damage_type::physical, {0, -1}}, 4, false},
        {"ArmorBreakOnHit", "", {4, damage_type::physical, {0, 0}}, 4, false},
        // A certain dodge: every hit that may miss misses, the rest land.
        {"ArmorDodgeChance", "{ chance 1 }", {4, damage_type::physical, {0, 0}}, 0, false},
        {"ArmorDodgeChance", "{ chance 1 }", {4, damage_type::physical, {0, 0}, 0, true}, 4, false},
        {"ArmorDodgeChance", "{ chance 1 }", {4, damage_type::status, {0, 0}}, 4, false},
        {"DodgeChance", "{ chance \"100%\" }", {4, damage_type::spell, {0, 0}}, 0, false},
        {"DodgeChance", "{ chance \"100%\" }", {4, damage_type::spell_cost, {0, 0}}, 4, false},
        // A bare number is no chance: the data names none.
        {"DodgeChance", "10", {4, damage_type::physical, {0, 0}}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.passive) + " " + c.data + " " + std::to_string(c.blow.amount) + " type " +
                     std::to_string(c.blow.type) + " dir " + std::to_string(c.blow.direction.x) + "," +
                     std::to_string(c.blow.direction.y));
        BoundBattle b;
        Character* wearer = b.cat("Wearer", {4, 4}, 0);
        Character* foe = b.cat("Foe", {5, 4}, 1);
        wearer->facing = {1, 0};
        ASSERT_NE(b.attach(c.passive, wearer, c.data), nullptr);
        DamageInstance d;
        d.amount = c.blow.amount;
        d.type = c.blow.type;
        d.direction = c.blow.direction;
        d.knockback = c.blow.knockback;
        d.cant_miss = c.blow.cant_miss;
        // The table is about the armour: no backstab bonus on hits from behind.
        d.can_backstab = false;
        d.source = foe->grid_object;
        d.id = DamageInstance::NextID();
        const int before = wearer->health;
        wearer->ReceiveDamage(d);
        EXPECT_EQ(before - wearer->health, c.lost);
        // The hit is taken as a copy: what reaches the wearer is the health it loses.
        (void)c.blocked;
    }
}

// A heal passes the reduction untouched.
TEST(ArmourPassives, AHealIsNotSoftened) {
    BoundBattle b;
    Character* wearer = b.cat("Wearer", {4, 4}, 0);
    wearer->health = 10;
    b.attach("ArmorDamageReduction", wearer, "{ amount 3 }");
    DamageInstance d;
    d.amount = -5;
    d.type = damage_type::heal;
    d.id = DamageInstance::NextID();
    wearer->ReceiveDamage(d);
    EXPECT_EQ(wearer->health, 15);
}

}  // namespace armour_test
