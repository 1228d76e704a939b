// The passives that change what their owner is: on real recomputations of the numbers, real
// re-reads of the abilities' data, casts, walks and the battle's idle upkeep. Every passive is
// attached by the name data gives it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace stat_weapon_test {

using namespace bound_test;
using brennic::cats::CatData;
using brennic::items::Equipment;

// A sword the cat swings as its weapon, and a mending wand whose hit heals.
const char* kWeapons =
    "Sword { class MeleeAttackAbility meta { is_weapon true } cost { act_points 0 } "
    "  damage_instance { damage 0 type physical } target { target_mode direction aoe_mode custom custom_aoe [[1 0]] "
    "  knockback_mode zero } } "
    "Jab { class MeleeAttackAbility meta { is_weapon true } cost { act_points 0 } "
    "  damage_instance { damage 0 type status } target { target_mode direction aoe_mode custom custom_aoe [[1 0]] } } "
    "Wand { class MeleeAttackAbility meta { is_weapon true } cost { act_points 0 } "
    "  damage_instance { heal 3 type physical } target { target_mode direction aoe_mode custom custom_aoe [[1 0]] } } "
    "Edge { class MeleeAttackAbility meta { is_weapon true } cost { act_points 0 } "
    "  damage_instance { damage 4 type physical } target { target_mode direction aoe_mode custom custom_aoe [[1 0]] } } ";

// Full health is judged at the recomputation: health equal to max_health earns a bonus of one per
// stack, and health one point lower earns none. Nothing changes between recomputations, so every
// step of the test ends in one.
TEST(FullHealthPassives, TheirBonusHoldsOnlyWhileTheOwnerIsAtFullHealth) {
    struct Case {
        const char* passive;
        // A pointer to member lets the same loop read either number, as c->*k.stat.
        int32_t Character::*stat;
    };
    const Case cases[] = {{"FullHealthCritChance", &Character::crit_chance},
                          {"FullHealthManaRegen", &Character::mana_regen}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.passive);
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        // This settles max_health before it is copied into health, so that the owner really is
        // full when the passive is first weighed.
        c->recompute_stats(nullptr, true);
        c->health = c->max_health;
        const int32_t plain = c->*k.stat;
        b.attach(k.passive, c)->stacks = 3;
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(c->*k.stat, plain + 3);
        // Health is lowered directly rather than by a hit, so the bonus has to go because the
        // recomputation compares health with the maximum, not because a hit was noticed.
        c->health -= 1;
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(c->*k.stat, plain) << "hurt, the bonus is gone";
    }
}

// At 2 stacks every stat gains 2, so maximum health gains 8 and the owner is healed by 8; a hit
// of 1 then takes the bonus away with the 8 health it gave.
TEST(FullHealthPassives, AllStatsUpKeepsTheOwnerAtFullHealthAndTakesTheExtraBackWhenHurt) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    c->base_health = 4;
    c->recompute_stats(nullptr, true);
    c->health = c->max_health;
    const auto stats = c->stats;
    const int32_t max_before = c->max_health;
    // A point of constitution is worth four maximum health, so two stacks bring 2 * 4 = 8.
    b.attach("FullHealthAllStatsUp", c)->stacks = 2;
    c->recompute_stats(nullptr, true);
    for (size_t i = 0; i < stats.size(); ++i) EXPECT_EQ(c->stats[i], stats[i] + 2) << "stat " << i;
    EXPECT_EQ(c->max_health, max_before + 8);
    // Health has to rise along with the maximum. Left at max_before it would sit 8 below the new
    // maximum, and the owner would no longer count as being at full health.
    EXPECT_EQ(c->health, max_before + 8) << "still at full health";
    // A second refresh at full health gives nothing more.
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->health, max_before + 8);

    // With a maximum of M before the passive, health stands at M + 8 and the hit leaves M + 7. The
    // recomputation then finds the owner hurt and takes 8 from both numbers, which leaves a
    // maximum of M and health of M - 1.
    b.hit(c, 1);
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->max_health, max_before);
    EXPECT_EQ(c->health, max_before - 1) << "the damage taken stays, the bonus health goes";
    EXPECT_EQ(c->stats, stats);
}

// The factor applies only at exactly zero mana; a single point of mana leaves the regeneration
// plain.
TEST(ManaRegenMultiplierIfManaEmpty, MultipliesOnlyWhileTheOwnerHasNoMana) {
    struct Case {
        const char* data;
        int32_t regen;
        int32_t mana;
        int32_t expected;
    };
    // Without a readable number, whether the data is empty or a word, the factor is 2, so 3
    // becomes 6. A factor of 1.5 gives 4.5, which rounds up to 5, and a regeneration of 0 stays 0.
    const Case cases[] = {
        {"", 3, 0, 6}, {"", 3, 1, 3}, {"", 0, 0, 0}, {"1.5", 3, 0, 5}, {"fast", 3, 0, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + " regen " + std::to_string(k.regen) + " mana " + std::to_string(k.mana));
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        c->recompute_stats(nullptr, true);
        // mana_regen is rebuilt at each recomputation, so the base is shifted by what is lacking
        // instead. If the owner regenerates 1 and the row wants 3, the base grows by 2 and the
        // next recomputation starts from 3.
        c->base_mana_regen += k.regen - c->mana_regen;
        b.attach("ManaRegenMultiplierIfManaEmpty", c, k.data);
        c->mana = k.mana;
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(c->mana_regen, k.expected);
    }
}

// The passive works in one direction and on one kind: it changes what small foes answer about the
// owner, not what the owner answers about them.
TEST(SmallEnemiesIgnoreYou, SmallFoesLookPastTheOwnerAndOthersDoNot) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Character* rat = b.cat("Rat", {5, 3}, 2);
    Character* ogre = b.cat("Ogre", {5, 5}, 2);
    rat->kind = CharacterKind::small;
    // This baseline shows that the later refusal comes from the passive and not from the rat's
    // kind alone.
    EXPECT_TRUE(rat->IsEnemy(c));
    Passive* p = b.attach("SmallEnemiesIgnoreYou", c);
    c->recompute_stats(nullptr, true);
    EXPECT_FALSE(rat->IsEnemy(c));
    EXPECT_TRUE(ogre->IsEnemy(c));
    EXPECT_TRUE(c->IsEnemy(rat)) << "the owner still fights them";
    p->Remove();
    c->recompute_stats(nullptr, true);
    EXPECT_TRUE(rat->IsEnemy(c)) << "gone with the passive";
}

// Ten stacks of DamageUp are the threshold: 9 earn nothing, and 14 still earn a single point. The
// point is written to the cat's record, not to the character's stats, and a dead owner earns none.
TEST(BonusDamageToPermanentStr, AStrongSurvivorKeepsAPointOfStrengthAtTheBattlesEnd) {
    struct Case {
        int damage_up;
        bool dead;
        int32_t gained;
    };
    const Case cases[] = {{10, false, 1}, {14, false, 1}, {9, false, 0}, {10, true, 0}, {0, false, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.damage_up) + (k.dead ? " dead" : ""));
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        CatData record;
        c->cat = &record;
        b.attach("BonusDamageToPermanentStr", c);
        if (k.damage_up > 0) b.apply("DamageUp", c, k.damage_up);
        if (k.dead) c->Die(true, nullptr, false);
        // Taken after the statuses and the death, so the difference below holds only what the
        // battle's end adds.
        const int32_t before = record.permanent_stats.str;
        c->OnBattleEnd(true);
        EXPECT_EQ(record.permanent_stats.str - before, k.gained);
        // The record is declared after the battle and is therefore destroyed before it. Clearing
        // the pointer keeps the battle's teardown from reaching a record that no longer exists.
        c->cat = nullptr;
    }
}

// Passives change an ability's numbers when its data is read again, so the amount is returned only
// after a refresh. A negative amount is healing.
int refreshed_damage(BoundBattle& b, Character* c, Ability* a) {
    b.refresh(c);
    return a->damage_instance.amount;
}

TEST(BoostWeaponDamage, WeaponHitsGainTheBonusAndHealingWeaponsHealMore) {
    struct Case {
        const char* weapon;
        const char* data;
        int expected;
    };
    // The bonus moves an amount away from zero: the wand's heal of 3 is stored as -3 and becomes
    // -5, while Edge goes from 4 to 7. A zero amount gains the bonus only if the hit is a damaging
    // type, which is what separates Sword from Jab.
    const Case cases[] = {
        {"Sword", "{ damage 2 }", 2},  // a physical strike of 0
        {"Jab", "{ damage 2 }", 0},    // a status hit of 0 is left alone
        {"Wand", "{ damage 2 }", -5},  // a heal heals 2 more
        {"Edge", "3", 7},              // a plain number is the bonus
        {"Edge", "", 5},               // 1 without one
        {"Hit", "{ damage 2 }", 2},    // not a weapon: the cat's bare strike keeps its 2
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.weapon) + " " + k.data);
        BoundBattle b(kWeapons);
        Character* c = b.cat("C", {3, 3}, 1);
        Ability* a = b.give(c, k.weapon);
        b.attach("BoostWeaponDamage", c, k.data);
        EXPECT_EQ(refreshed_damage(b, c, a), k.expected);
    }
    BoundBattle b(kWeapons);
    Character* c = b.cat("C", {3, 3}, 1);
    Ability* edge = b.give(c, "Edge");
    // A percentage is stored as a fraction, so 25% reads back as 0.25. Edge's own data names no
    // critical chance, so all of it comes from the passive.
    b.attach("BoostWeaponDamage", c, "{ damage 1 crit_chance 25% }");
    b.refresh(c);
    EXPECT_DOUBLE_EQ(edge->damage_instance.crit_chance, 0.25);
}

// The copies add their stacks first and multiply once: 4 * (1 + 1) = 8 with one copy, 4 * (1 + 1 +
// 1) = 12 with two. If each copy doubled by itself the result would be 16. Each refresh starts
// again from the data's 4, not from the last result.
TEST(WeaponDamageMultiplierBonus, CopiesMultiplyOnceByTheirTotalStacksPlusOne) {
    BoundBattle b(kWeapons);
    Character* c = b.cat("C", {3, 3}, 1);
    Ability* edge = b.give(c, "Edge");
    b.attach("WeaponDamageMultiplierBonus", c)->stacks = 1;
    EXPECT_EQ(refreshed_damage(b, c, edge), 8);
    b.attach("WeaponDamageMultiplierBonus", c)->stacks = 1;
    EXPECT_EQ(refreshed_damage(b, c, edge), 12) << "three times, not four";
    EXPECT_EQ(refreshed_damage(b, c, c->basic_attack), 2) << "the bare strike is no weapon";
}

TEST(SpellCostPassives, SpellsCostTheStacksOrNeedThemInCharge) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    Ability* bolt = c->spells.front();
    // Read before the passives are attached, to show later that the basic attack's charge was left
    // as it was.
    const int32_t charge = c->basic_attack->cost_info.charge;
    b.attach("SetSpellCosts", c)->stacks = 5;
    b.attach("MakeSpellsRequireCharge", c)->stacks = 3;
    // The costs are rewritten at the refresh. The two passives set different parts of the same
    // spell's cost, so both hold at once.
    b.refresh(c);
    EXPECT_EQ(bolt->cost_info.mana, 5);
    EXPECT_EQ(bolt->cost_info.charge, 3);
    EXPECT_EQ(c->basic_attack->cost_info.mana, 0) << "not a spell";
    EXPECT_EQ(c->basic_attack->cost_info.charge, charge);
}

// The cat's strike is followed by its weapon at the cell it faces; the weapon's own blow, issued
// by the passive, sets off nothing more.
TEST(DualWield, AStrikeOfTheOwnersOwnIsFollowedByItsWeaponOnce) {
    BoundBattle b("weapon { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 5 type physical } "
                  "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ");
    Character* c = b.cat("C", {3, 3}, 1);
    Character* foe = b.cat("Foe", {4, 3}, 2);
    // The weapon's area is the one cell ahead, so the owner must face the foe for the second blow
    // to land.
    c->facing = {1, 0};
    c->abilities.emplace_back(abilities::create_ability(c, "weapon", nullptr));
    b.attach("DualWield", c);
    b.control->start_delay = -1.0;
    b.strike(c);
    // The frames run on well past the follow-up, so that a weapon blow setting off another would
    // have time to land and show: the foe would be at 8 or less instead of 13.
    for (int i = 0; i < 20; ++i) {
        b.frame();
        b.settle();
    }
    EXPECT_EQ(foe->health, 20 - 2 - 5) << "the strike and one weapon blow";
}

// After a walk the cat shoulders into the foe in front of it at the battle's next idle moment,
// its strike's damage doubled; its next strike deals the plain damage again.
TEST(ShoulderCheck, AfterAMoveTheOwnerStrikesTheFoeInFrontBoostedOnce) {
    BoundBattle b;
    Character* c = b.cat("C", {2, 3}, 1);
    Character* foe = b.cat("Foe", {4, 3}, 2);
    // The data is the multiplier of the strike's damage: 2 * 2 = 4, from 20 to 16.
    b.attach("ShoulderCheck", c, "2");
    b.control->start_delay = -1.0;
    // The first frame passes before any walk, so that taking a place on the field can be told
    // apart from moving.
    b.frame();
    EXPECT_EQ(foe->health, 20) << "being placed is no move";
    b.walk(c, {3, 3});
    // Set after the walk, so that the owner looks at the foe's cell whichever way the walk left it
    // turned.
    c->facing = {1, 0};
    b.frame();
    b.settle();
    b.frame();
    EXPECT_EQ(foe->health, 16) << "the strike of 2, doubled";
    // A boost that stayed on the ability would take 4 here and leave 12.
    b.strike(c);
    EXPECT_EQ(foe->health, 14) << "the next strike is plain";
    b.frame();
    EXPECT_EQ(foe->health, 14) << "no move, no check";
}

TEST(ShoulderCheck, AStunnedOwnerOrAnEmptyFrontStrikesNothing) {
    for (bool stunned : {true, false}) {
        BoundBattle b;
        Character* c = b.cat("C", {2, 3}, 1);
        // The stunned owner ends its walk beside the foe, so only the stun can hold the strike
        // back. In the other case the foe stands three cells away from where the walk ends.
        Character* foe = b.cat("Foe", {stunned ? 4 : 6, 3}, 2);
        b.attach("ShoulderCheck", c);
        b.control->start_delay = -1.0;
        b.frame();
        b.walk(c, {3, 3});
        c->facing = {1, 0};
        // The flag comes after the walk, so the move itself is made and only the strike that would
        // follow is stopped.
        if (stunned) c->flags.set(21);
        b.frame();
        b.settle();
        EXPECT_EQ(foe->health, 20) << (stunned ? "stunned" : "nothing in reach");
    }
}

TEST(StatusPerInjury, ACatGainsTheStatusesOnceForEachInjuryUpToTheCap) {
    struct Case {
        const char* data;
        int injuries;
        int strength;
    };
    // The statuses may stand beside the injury and cap or in a block of their own. Five injuries
    // under a cap of 2 give 2 stacks, and three injuries at 2 stacks each give 6.
    const Case cases[] = {
        {"{ injury Limp cap 2 StrengthUp 1 }", 5, 2},
        {"{ injury Limp StrengthUp 1 }", 5, 5},
        {"{ injury Limp statuses { StrengthUp 2 } cap 9 }", 3, 6},
        {"{ injury Limp StrengthUp 1 }", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        brennic::test::InstalledContent content;
        // The data names the injury, while the record counts injuries by id. Limp has id 3 here,
        // which is why the count below goes into slot 3.
        content->injuries = brennic::test::ruk("Limp { id 3 }");
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        CatData record;
        record.injury_counts[3] = k.injuries;
        c->cat = &record;
        // The statuses are given on attaching, with no recomputation or frame needed, so the
        // record and its counts must be in place before this.
        b.attach("StatusPerInjury", c, k.data);
        EXPECT_EQ(c->status_stacks("StrengthUp"), k.strength);
        c->cat = nullptr;
    }
}

TEST(StatusPerInjury, DataWithoutTheInjuryIsReportedAndGivesNothing) {
    // The capture has to exist before the passive is attached, since that is when the data is read
    // and the warning given.
    brennic::test::WarningCapture warnings;
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    CatData record;
    c->cat = &record;
    b.attach("StatusPerInjury", c, "{ StrengthUp 1 }");
    EXPECT_EQ(c->status_stacks("StrengthUp"), 0);
    EXPECT_GE(warnings.count_containing("injury"), 1u);
    c->cat = nullptr;
}

// The cat is handed an item of the pool whose slot it has free, marked as the battle's own.
TEST(EquipRandomTemporaryItemFromPool, ACatGetsAnItemOfThePoolForAnOpenSlot) {
    brennic::test::InstalledContent content;
    content->items = brennic::test::ruk("Helm { kind head } Cape { kind neck } Ring { kind trinket }");
    auto spawn = std::make_shared<content::SpawnContent>();
    const RukObject pools = RukObject::load_from_text("Loot [Helm Cape Ring] Heads [Helm]");
    content::ContentErrors errors;
    // The pools are built against the installed items, so those must be set first.
    spawn->item_pools.build({{"data/item_pools/pools.ruk", &pools}}, content->items, {}, errors);
    content::set_spawn_content(spawn);
    // Loot holds one item that fits, Heads only an item whose slot is taken, and Nothing is not a
    // pool at all.
    for (const char* pool : {"Loot", "Heads", "Nothing"}) {
        SCOPED_TRACE(pool);
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        CatData record;
        // With head and trinket filled, the cape is the only item of Loot that can go on, which
        // makes the random choice certain.
        record.equipment[Equipment::kHead] = Equipment("Helm");
        record.equipment[Equipment::kTrinket] = Equipment("Ring");
        c->cat = &record;
        b.attach("EquipRandomTemporaryItemFromPool", c, pool);
        const Equipment& neck = record.equipment[Equipment::kNeck];
        if (std::string(pool) == "Loot") {
            EXPECT_EQ(neck.name, "Cape") << "the one whose slot is free";
            EXPECT_NE(neck.flags & Equipment::kTemporary, 0);
        } else {
            EXPECT_TRUE(neck.name.empty()) << "nothing fits";
        }
        c->cat = nullptr;
    }
    // The spawn content is shared beyond this test, so it is taken down again to keep these pools
    // out of later ones.
    content::set_spawn_content(nullptr);
}

}  // namespace stat_weapon_test
