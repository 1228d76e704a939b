// What the AI foresees of a push: the crash into whoever stands behind reaches the pushed
// character's defences only when the one it crashes into is on its side. Pushing a braced or
// shelled character into its own enemy is foreseen at full cost, as the real crash lands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/PassiveFixture.h"

namespace collision_preview_test {
namespace {

using namespace passive_test;

struct Guard {
    const char* entry;  // a passive as data gives it, or a status with its stacks
    bool status;
    int stacks;
    int ally_crash;  // health change of a crash of 6 into an ally
};

// A (faction 1) is pushed east into B, who stands next to it; the crash does 6.
struct Push : Fight {
    explicit Push(bool into_ally) {
        grid->resize(6, 4);
        for (Character* c : {a, b}) {
            c->grid_object->solid = 1;
            const iVec2D at = c->grid_object->cell;
            c->grid_object->cell = battlefield::kOffMapCell;
            c->grid_object->Move(at, true, false);
        }
        if (into_ally) b->faction = b->native_faction = b->base_faction = 1;
        a->knockback.bonus_damage = 5;
    }
    void guard(const Guard& g) {
        if (g.status)
            apply_status(g.entry, a, g.stacks, nullptr, b, nullptr, false, true);
        else
            give(a, g.entry);
    }
    // The health change the preview foresees for A's own crash.
    double foreseen_crash() {
        DamageInstance shove;
        shove.source = b->grid_object;
        shove.amount = 0;
        shove.type = damage_type::physical;
        shove.direction = {1, 0};
        shove.knockback = 1;
        shove.cant_miss = true;
        shove.can_backstab = false;
        shove.target_cell = a->position();
        double change = 1.0;
        for (const SpeculatedHit& h : a->SpeculateDamage(shove, true, false))
            if (h.target == a) change = h.health_change;
        return change;
    }
};

TEST(CollisionPreviewGuards, ACrashIntoAnEnemyIsForeseenWholeAndOneIntoAnAllyIsReduced) {
    const Guard guards[] = {
        {"ArmorDamageReduction 3", false, 0, -3},
        {"PassiveBrace 3", false, 0, -3},
        {"DamageReduction 3", false, 0, -3},
        {"Brace", true, 3, -3},
        {"Invulnerable", true, 1, 0},
        {"BombRatTurtle", true, 1, 0},
        {"NextDamageReduceThisTurn", true, 2, -4},
        {"NextDamageReduceAndPushback", true, 1, -4},  // x 0.75, truncated
        {"NextDamageReduceAndHealAllies", true, 1, -3},
        {"KnockbackDamageImmuneUntilSettled", true, 1, 0},
    };
    for (const Guard& g : guards) {
        for (const bool into_ally : {false, true}) {
            SCOPED_TRACE(std::string(g.entry) + (into_ally ? " into an ally" : " into an enemy"));
            Push t(into_ally);
            t.guard(g);
            EXPECT_EQ(t.foreseen_crash(), into_ally ? g.ally_crash : -6);
            // The preview leaves the guard as it was: a one-off reducer is still there.
            if (g.status) { EXPECT_NE(t.a->status_stacks(g.entry), 0); }
        }
    }
}

// The avoiding defences leave a flagged preview alone unless its source is on the owner's side;
// the same hit unflagged is avoided as before.
TEST(CollisionPreviewGuards, AvoidingDefencesKeepToTheFlagOfAPreview) {
    const Guard guards[] = {
        {"Dodge", true, 1, 0},
        {"SpellShield", true, 1, 0},
        {"Blur", true, 50, 0},
        {"DodgeChance_Status", true, 50, 0},
        {"OldStealth", true, 1, 0},
        {"Stealth", true, 1, 0},
        // Worn by C, beside A: the aura guards the owner's allies.
        {"AllyDodgeChanceAura { chance \"100%\" }", false, 0, 0},
    };
    for (const Guard& g : guards) {
        for (const bool flagged : {false, true}) {
            SCOPED_TRACE(std::string(g.entry) + (flagged ? " flagged" : " unflagged"));
            Push t(false);
            if (g.status) {
                t.guard(g);
            } else {
                Character* c = t.add_character("C", {1, 2}, 1);
                c->grid_object->character = c;
                c->grid_object->cell = battlefield::kOffMapCell;
                c->grid_object->Move({1, 2}, true, false);
                t.give(c, g.entry);
            }
            DamageInstance hit;
            hit.source = t.b->grid_object;
            hit.amount = 4;
            hit.type = std::string_view(g.entry) == "SpellShield" ? damage_type::spell : damage_type::physical;
            hit.can_backstab = false;
            hit.collateral = flagged;
            const std::vector<SpeculatedHit> seen = t.a->SpeculateDamage(hit, false, false);
            const double change = seen.empty() ? 0.0 : seen.front().health_change;
            if (flagged)
                EXPECT_DOUBLE_EQ(change, -4.0) << "an enemy's flagged preview is foreseen whole";
            else
                EXPECT_GT(change, -4.0) << "an unflagged preview is avoided, in part or whole";
        }
    }
}

}  // namespace
}  // namespace collision_preview_test
