// The count a corpse carries, on the ability board: C is made a corpse with a corpse health, and
// K's hits reach it through the damage pipeline, or through the AI's preview of a hit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace corpse_counter_test {
namespace {

using namespace bound_test;

struct Corpse {
    explicit Corpse(int32_t corpse_health) {
        c->base_corpse_health = corpse_health;
        c->corpse_health = corpse_health;
        c->MakeCorpse();
        b.frame();
    }
    int count() { return c->status_stacks("CorpseCounter"); }
    DamageInstance hit(int amount, int32_t type, bool from_k = true) {
        DamageInstance d;
        d.amount = amount;
        d.type = type;
        d.source = from_k ? k->grid_object : nullptr;
        d.id = DamageInstance::NextID();
        return d;
    }
    BoundBattle b;
    Character* c = b.cat("C", {2, 2}, 1);
    Character* k = b.cat("K", {1, 2}, 2);
};

TEST(CorpseCounter, TheCorpseCountsTheHitsOfCharactersAndHeals) {
    struct Case {
        const char* what;
        int32_t corpse_health;
        int amount;
        int32_t type;
        bool from_k;
        double accuracy;
        bool can_revive;
        int count_after;
        bool alive_after;
    };
    const Case cases[] = {
        {"a blow of 5", 3, 5, damage_type::physical, true, 1.0, false, 2, false},
        {"a spell", 3, 5, damage_type::spell, true, 1.0, false, 2, false},
        {"a passive's damage", 3, 5, damage_type::status, true, 1.0, false, 3, false},
        {"a blow of nobody", 3, 5, damage_type::physical, false, 1.0, false, 3, false},
        {"a miss", 3, 5, damage_type::physical, true, 0.0, false, 3, false},
        {"a heal", 3, -2, damage_type::physical, true, 1.0, false, 4, false},
        {"a heal capped by a corpse health of 1", 1, -2, damage_type::physical, true, 1.0, false, 1, false},
        {"a heal that may revive", 3, -2, damage_type::physical, true, 1.0, true, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Corpse t(k.corpse_health);
        ASSERT_TRUE(t.c->dead);
        ASSERT_EQ(t.count(), k.corpse_health);
        DamageInstance d = t.hit(k.amount, k.type, k.from_k);
        d.accuracy = k.accuracy;
        d.can_revive = k.can_revive;
        t.c->ReceiveDamage(d);
        EXPECT_EQ(t.c->dead, !k.alive_after);
        if (k.alive_after) {
            EXPECT_EQ(t.c->health, 2) << "the heal went on to the corpse";
            t.b.frame();
        } else {
            EXPECT_EQ(t.c->health, 0) << "the corpse's health never changes";
        }
        EXPECT_EQ(t.count(), k.count_after);
    }
}

// The last count pops the corpse off the board; an indestructible one stays, its count back at 0.
TEST(CorpseCounter, TheLastCountPopsTheCorpse) {
    for (bool indestructible : {false, true}) {
        SCOPED_TRACE(indestructible ? "indestructible" : "plain");
        Corpse t(1);
        t.c->indestructible_corpse = indestructible;
        DamageInstance d = t.hit(3, damage_type::physical);
        t.c->ReceiveDamage(d);
        EXPECT_EQ(t.c->corpse_popped, !indestructible);
        EXPECT_EQ(t.c->grid_object->removed != 0, !indestructible);
        if (indestructible) { EXPECT_EQ(t.count(), 0); }
    }
}

// The preview of a blow sees a debuff on the corpse and leaves the count; at a count of 1 it
// pushes it nowhere.
TEST(CorpseCounter, ThePreviewSeesTheBlowWithoutCounting) {
    for (int32_t health : {1, 2}) {
        SCOPED_TRACE(health);
        Corpse t(health);
        DamageInstance d = t.hit(3, damage_type::physical);
        d.knockback = 2;
        d.direction = {1, 0};
        const std::vector<SpeculativeDamageResult> seen = t.c->SpeculativeDamage(d, false, true);
        EXPECT_EQ(t.count(), health);
        bool debuff = false, pushed = false;
        for (const SpeculativeDamageResult& r : seen)
            if (r.target == t.c) {
                debuff = debuff || r.detail.debuff_value != 0.0;
                pushed = pushed || r.detail.knockback_x != 0;
            }
        EXPECT_TRUE(debuff);
        EXPECT_EQ(pushed, health > 1);
    }
}

// C, carrying a count of 2, is felled by the first of a strike's three blows. The other two land
// before its body has begun to fall, on no corpse yet: the count is left whole. Once it has fallen
// it shows its own corpse health of 3, and the same strike takes all three and pops it.
TEST(CorpseCounter, TheLaterBlowsOfTheStrikeThatFellsACharacterTakeNoCount) {
    BoundBattle b("Flurry { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 30 type physical } "
                  "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero multihit 3 } } ");
    Character* c = b.cat("C", {2, 2}, 1);
    Character* k = b.cat("K", {1, 2}, 2);
    c->base_corpse_health = 3;
    c->corpse_health = 3;
    b.apply("CorpseCounter", c, 2);
    k->abilities.push_back(std::unique_ptr<Ability>(b.own(k, "Flurry")));
    Ability* flurry = k->abilities.back().get();
    b.cast(k, flurry, k->position());
    ASSERT_TRUE(c->dead);
    EXPECT_FALSE(c->death_animation_started);
    EXPECT_EQ(c->status_stacks("CorpseCounter"), 2);
    EXPECT_FALSE(c->corpse_popped);
    b.rest();
    ASSERT_TRUE(c->death_animation_started);
    EXPECT_EQ(c->status_stacks("CorpseCounter"), 3);
    b.cast(k, flurry, k->position());
    EXPECT_TRUE(c->corpse_popped) << "each blow on the fallen body counted";
}

} // namespace
} // namespace corpse_counter_test
