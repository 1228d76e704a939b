// Deaths by their source, deadly hits, and heals that heal nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace brennic {
namespace {

using bound_test::BoundBattle;
using items::Equipment;

// The deaths: the target dies with the source as its killer; dying inside an ability plays no
// dying animation of its own; a violent death makes the carrying hit a certain, piercing 999.
TEST(DeathEffects, TheTargetDiesByItsSourceOrTheHitBecomesDeadly) {
    for (const char* status : {"Die", "DieViaAbilityInternally"}) {
        SCOPED_TRACE(status);
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        Character* foe = b.cat("Foe", {5, 4}, 2);
        b.frame();
        EXPECT_EQ(b.apply(status, c, 1, "", foe), nullptr);
        EXPECT_TRUE(c->dead);
        EXPECT_EQ(c->last_damage_source.get(), foe->grid_object);
        EXPECT_EQ(c->death_animation_started, std::string(status) == "DieViaAbilityInternally");
    }
    BoundBattle b;
    Character* c = b.cat("Cat", {4, 4}, 1);
    Character* foe = b.cat("Foe", {5, 4}, 2);
    b.frame();
    DamageInstance hit;
    hit.amount = 2;
    hit.source = foe->grid_object;
    apply_status("DieViolently", c, 1, nullptr, foe, &hit, false, true);
    EXPECT_EQ(hit.amount, 999);
    EXPECT_TRUE(hit.crit);
    EXPECT_TRUE(hit.piercing);
    EXPECT_TRUE(hit.cant_miss);
    EXPECT_FALSE(c->dead) << "the hit kills when it lands, the status does not";
    apply_status("DieViolently", c, 1, nullptr, foe, nullptr, false, true);
    EXPECT_FALSE(c->dead) << "nothing without a hit";
}

// A heal from a dealer that counts the target as an enemy heals nothing; other hits stay.
TEST(DeathEffects, AnEnemysHealHealsNothing) {
    struct HealCase {
        bool from_enemy;
        int amount;
        int left;
    };
    for (const HealCase& k : {HealCase{true, -4, 0}, HealCase{false, -4, -4}, HealCase{true, 3, 3}}) {
        SCOPED_TRACE(std::to_string(k.amount) + (k.from_enemy ? " enemy" : " ally"));
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        Character* dealer = b.cat("Dealer", {5, 4}, k.from_enemy ? 2 : 1);
        b.frame();
        DamageInstance hit;
        hit.amount = k.amount;
        hit.source = dealer->grid_object;
        apply_status("DontHealEnemies", c, 1, nullptr, dealer, &hit, false, true);
        EXPECT_EQ(hit.amount, k.left);
    }
}

}  // namespace
}  // namespace brennic
