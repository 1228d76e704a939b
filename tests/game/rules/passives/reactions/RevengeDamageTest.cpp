// Revenge: a hit is answered with the revenge its owner carries.
#include <gtest/gtest.h>

#include "tests/game/rules/passives/stats/BlowFixture.h"

namespace bolt_test {
namespace {

// What a struck character sends back: its melee revenge to a blow from the next cell, its revenge
// to any attack, and a battle-wide melee revenge to every melee blow on whoever it reaches.
TEST(RevengePassives, AHitIsAnsweredWithTheRevengeItsOwnerCarries) {
    struct Case {
        const char* passive;
        bool on_third;  // carried by a bystander far away rather than by the one struck
        bool ranged;    // a spell's hit from three cells away rather than the strike from the next cell
        int attacker_loses;
    };
    const Case cases[] = {
        {"MeleeRevengeDamage", false, false, 3}, {"MeleeRevengeDamage", false, true, 0},
        {"RevengeDamage", false, false, 3},      {"RevengeDamage", false, true, 3},
        {"GlobalMeleeRevengeDamage", true, false, 3}, {"GlobalMeleeRevengeDamage", true, true, 0},
        {"MeleeRevengeDamage", true, false, 0},  {"", false, false, 0},
    };
    for (const Case& c : cases) {
        BoundBattle b;
        Character* attacker = b.cat("Attacker", {c.ranged ? 2 : 4, 4}, 1);
        Character* struck = b.cat("Struck", {5, 4}, 2);
        Character* third = b.cat("Third", {9, 9}, 2);
        if (*c.passive)
            b.attach(c.passive, c.on_third ? third : struck, "{ damage_instance { damage 3 type physical } }");
        b.frame();
        for (Character* ch : {attacker, struck, third}) ch->recompute_stats(nullptr, false);
        const int before = attacker->health;
        if (c.ranged) {
            b.hit(struck, 3, attacker, damage_type::spell);
        } else {
            b.strike(attacker);
        }
        EXPECT_LT(struck->health, 20) << "the blow landed";
        EXPECT_EQ(before - attacker->health, c.attacker_loses)
            << (*c.passive ? c.passive : "no passive") << (c.on_third ? " on a bystander" : "")
            << (c.ranged ? ", a spell from afar" : ", a strike");
    }
}

}  // namespace
}  // namespace bolt_test
