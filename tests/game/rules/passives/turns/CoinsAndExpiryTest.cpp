// Coins and pickups turned into power, statuses spread over random enemies, the summoned that go
// with the round or their summoner, and the basic attack split into many hits: each through the
// battle's own coin gains, pickups, battle start and end, turn and round ends, and strikes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/rules/passives/turns/CoinsAndExpiry.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace coins_and_expiry_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;

const char* kCoin = "Coin { properties { type object layer pickups takes_turns false tags [coin] } passives { CoinPickup 1 } }";

struct Piles {
    test::InstalledCharacters content{kCoin};
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("Foe", {8, 8}, 2);
    Piles() { c->can_collect_coins = true; }
    Character* lay(iVec2D cell, int coins) {
        Character* p = characters::SpawnCharacter("Coin", b.scene);
        EXPECT_NE(p, nullptr);
        p->grid_object->Move(cell, true, true);
        b.frame();
        p->entity->GetComponent<CoinPickup>()->stacks = coins;
        return p;
    }
    static int coins_of(Character* pile) { return pile->entity->GetComponent<CoinPickup>()->stacks; }
};

// Coins gained, or a pile collected, turn into the statuses the passive names.
TEST(CoinPassives, CoinsGainedOrCollectedGiveTheOwnerItsStatuses) {
    struct Case {
        const char* passive;
        const char* data;
        bool by_pile;
        const char* status;
        int stacks;
    };
    const Case cases[] = {
        {"CoinsAddDamage", "2", false, "DamageUp", 6},
        {"StatusOnGainCoins", "{ statuses { StrengthUp 1 } }", false, "StrengthUp", 1},
        {"StatusOnGainCoins", "{ StrengthUp 2 }", false, "StrengthUp", 2},
        {"StatusOnPickupCoins", "{ statuses { StrengthUp 1 } }", true, "StrengthUp", 1},
        {"StatusOnPickupCoins", "{ statuses { StrengthUp 1 } }", false, "StrengthUp", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " " + k.data + (k.by_pile ? " by a pile" : ""));
        Piles s;
        ASSERT_NE(s.b.attach(k.passive, s.c, k.data), nullptr);
        if (k.by_pile) {
            s.lay({5, 3}, 3);
            s.b.walk(s.c, {5, 3});
            EXPECT_EQ(s.c->held_coins, 3) << "collected";
        } else {
            s.c->GainCoins(3);
        }
        EXPECT_EQ(s.c->status_stacks(k.status), k.stacks);
    }
}

// As the battle starts every pile holds its coins times the stacks; as it ends the owner takes
// every pile left, after popping a fallen foe's corpse when asked to.
TEST(CoinPassives, PilesAreMultipliedAtTheStartAndCollectedAtTheEnd) {
    {
        Piles s;
        Character* pile = s.lay({6, 6}, 3);
        ASSERT_NE(s.b.attach("MultiplyCoinsOnBattleStart", s.c, "2"), nullptr);
        battlefield::battle_services(*s.b.director).passive_hook(*s.c, battlefield::PassiveHook::BattleStart);
        EXPECT_EQ(Piles::coins_of(pile), 6);
    }
    for (const bool pop : {false, true}) {
        SCOPED_TRACE(pop ? "popping corpses" : "leaving corpses");
        Piles s;
        s.lay({6, 6}, 4);
        ASSERT_NE(s.b.attach("CollectPickupsOnBattleEnd", s.c, pop ? "{ pop_corpses true }" : "{ }"), nullptr);
        s.b.hit(s.foe, s.foe->health, s.c);
        ASSERT_TRUE(s.foe->dead);
        s.c->OnBattleEnd(true);
        EXPECT_EQ(s.c->held_coins, 4);
        EXPECT_EQ(s.foe->corpse_popped, pop);
    }
}

// "count" 3 with two living enemies: each gets the statuses once; the fallen and the owner's
// side get none.
TEST(ApplyStatusesToRandomEnemiesEachTurn, UpToCountLivingEnemiesGetTheStatuses) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* ally = b.cat("Ally", {1, 1}, 1);
    Character* a = b.cat("A", {6, 6}, 2);
    Character* d = b.cat("D", {7, 7}, 2);
    Character* fallen = b.cat("Fallen", {8, 8}, 2);
    b.hit(fallen, 100, c);
    ASSERT_NE(b.attach("ApplyStatusesToRandomEnemiesEachTurn", c, "{ count 3 StrengthUp 1 }"), nullptr);
    b.begin_turn(c);
    EXPECT_EQ(a->status_stacks("StrengthUp"), 1);
    EXPECT_EQ(d->status_stacks("StrengthUp"), 1);
    EXPECT_EQ(fallen->status_stacks("StrengthUp") + ally->status_stacks("StrengthUp") + c->status_stacks("StrengthUp"), 0);

    BoundBattle one;
    Character* o = one.cat("O", {3, 3}, 1);
    Character* e1 = one.cat("E1", {6, 6}, 2);
    Character* e2 = one.cat("E2", {7, 7}, 2);
    ASSERT_NE(one.attach("ApplyStatusesToRandomEnemiesEachTurn", o, "{ statuses { StrengthUp 2 } }"), nullptr);
    one.begin_turn(o);
    EXPECT_EQ(e1->status_stacks("StrengthUp") + e2->status_stacks("StrengthUp"), 2) << "one enemy by default";
}

// The summoned that go: at the round's end, or at their spawner's turn end (not another's), or
// once the spawner has fallen.
TEST(ExpiringSummons, TheOwnerGoesWithTheRoundOrItsSpawnersTurn) {
    {
        BoundBattle b;
        Character* m = b.cat("M", {3, 3}, 1);
        ASSERT_NE(b.attach("ExpireOnRoundEnd", m), nullptr);
        b.round_end(m);
        for (int i = 0; i < 5; ++i) b.frame();
        EXPECT_TRUE(m->dead);
    }
    BoundBattle b;
    Character* spawner = b.cat("S", {1, 1}, 1);
    Character* other = b.cat("Other", {8, 8}, 2);
    Character* m = b.cat("M", {3, 3}, 1);
    m->spawner = PooledHandle<Character>(spawner);
    ASSERT_NE(b.attach("ExpireOnSpawnerTurnEnd", m), nullptr);
    b.end_turn(other);
    EXPECT_FALSE(m->dead) << "another's turn end";
    b.end_turn(spawner);
    EXPECT_TRUE(m->dead) << "the spawner's turn end";

    Character* n = b.cat("N", {5, 5}, 1);
    n->spawner = PooledHandle<Character>(spawner);
    ASSERT_NE(b.attach("ExpireOnSpawnerTurnEnd", n), nullptr);
    b.hit(spawner, 100, other);
    b.end_turn(other);
    EXPECT_TRUE(n->dead) << "a fallen spawner";
}

// The basic attack's damage becomes as many hits of the stacks; an attack of 1 stays one hit.
TEST(BasicAttackMultiplicity, TheBasicAttackHitsForTheStacksAsOftenAsItsDamage) {
    struct Case {
        int damage;
        int stacks;
        int dealt;
    };
    for (const Case& k : {Case{4, 1, 4}, Case{3, 2, 6}, Case{1, 3, 1}}) {
        SCOPED_TRACE(std::to_string(k.damage) + " damage, " + std::to_string(k.stacks) + " stacks");
        BoundBattle b("Poke { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage " +
                      std::to_string(k.damage) +
                      " type physical } target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ");
        Character* c = b.cat("C", {3, 3}, 1);
        Character* foe = b.cat("Foe", {4, 3}, 2);
        // The slot's ability is the character's own: the one it replaces goes.
        delete c->basic_attack;
        c->basic_attack = b.own(c, "Poke");
        ASSERT_NE(b.attach("BasicAttackMultiplicity", c, std::to_string(k.stacks)), nullptr);
        b.control->start_delay = -1.0;
        b.refresh(c);
        b.strike(c);
        for (int i = 0; i < 60; ++i) {
            b.frame();
            b.settle();
        }
        EXPECT_EQ(20 - foe->health, k.dealt);
    }
}

}  // namespace
}  // namespace coins_and_expiry_test
