// The tinkerer's electric and mana passives on the ability board: hits received through the
// damage pipeline, electric spells cast for real, mana spent by casts, stats recomputed, a
// spawned helper started by its scene and a pickup walked onto.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/items/Pickups.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace electric_mana_passives_test {
namespace {

using namespace bound_test;
using brennic::cats::CatData;
using brennic::items::Equipment;

const char* kSparks =
    "Zap { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 3 type spell elements [electric] } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Conducted { class MeleeAttackAbility cost { act_points 0 } "
    "  damage_instance { damage 3 type spell elements [electric conducted] } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Soothe { class MeleeAttackAbility cost { act_points 0 } damage_instance { heal 3 type heal elements [electric] } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ";

DamageInstance blow(int amount, Character* from, bool electric) {
    DamageInstance d;
    d.amount = amount;
    d.type = damage_type::spell;
    d.source = from->grid_object;
    d.id = DamageInstance::NextID();
    if (electric) d.AddElement(Element::electric);
    return d;
}

// The rod turns an electric hit into the stacks of "Charge" for each point, and harms no more;
// other hits land as they are.
TEST(LightningRod, ElectricHitsBecomeChargeAndDoNoHarm) {
    struct Case {
        const char* stacks;
        int amount;
        bool electric;
        int health_after;
        int charge;
    };
    const Case cases[] = {{"2", 3, true, 20, 6}, {"1", 3, true, 20, 3}, {"1", 0, true, 20, 1}, {"2", 3, false, 17, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("x") + c.stacks + " " + std::to_string(c.amount) + (c.electric ? " electric" : ""));
        BoundBattle b;
        Character* rod = b.cat("Rod", {4, 4}, 1);
        Character* foe = b.cat("Foe", {6, 4}, 2);
        ASSERT_NE(b.attach("LightningRod", rod, c.stacks), nullptr);
        DamageInstance d = blow(c.amount, foe, c.electric);
        rod->ReceiveDamage(d);
        EXPECT_EQ(rod->health, c.health_after);
        EXPECT_EQ(rod->status_stacks("Charge"), c.charge);
    }
}

// Items "Plate" (metal) and "Ring" (a "Metal" passive) count; "Cap" does not.
struct Wired {
    brennic::test::InstalledContent content;
    BoundBattle b{kSparks};
    CatData record;
    Character* cat = nullptr;
    Character* foe = nullptr;

    explicit Wired(int metal_items) {
        content->items = brennic::test::ruk(
            "Plate { kind head metal true } Ring { kind neck passives { Metal 1 } } Cap { kind face }");
        const char* names[] = {"Plate", "Ring"};
        for (int i = 0; i < metal_items; ++i) {
            Equipment e(names[i]);
            e.id = 60 + i;
            record.equipment[i == 0 ? Equipment::kHead : Equipment::kNeck] = e;
        }
        Equipment cap("Cap");
        cap.id = 70;
        record.equipment[Equipment::kFace] = cap;
        cat = b.cat("Cat", {4, 4}, 1);
        foe = b.cat("Foe", {5, 4}, 2);
        foe->health = 10;
        cat->cat = &record;
    }
    ~Wired() { cat->cat = nullptr; }
};

// Electric hits grow by the metal worn times the stacks, heals likewise; conducted hits and
// others are left alone; the mana regeneration grows the same way.
TEST(Conductor, TheMetalWornStrengthensElectricHitsAndManaRegeneration) {
    struct Case {
        int metal;
        const char* ability;
        int foe_health_after;
    };
    const Case cases[] = {
        {2, "Zap", 10 - 5},       {0, "Zap", 10 - 3},    {1, "Zap", 10 - 4},
        {2, "Conducted", 10 - 3}, {2, "Soothe", 10 + 5}, {2, "Hit", 10 - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ability) + " metal " + std::to_string(c.metal));
        Wired w(c.metal);
        w.foe->max_health = 20;
        Passive* p = w.b.attach("Conductor", w.cat, "1");
        ASSERT_NE(p, nullptr);
        w.b.frame();
        Ability* a = std::string(c.ability) == "Hit" ? w.cat->basic_attack : w.b.give(w.cat, c.ability);
        w.b.cast(w.cat, a, w.cat->position());
        EXPECT_EQ(w.foe->health, c.foe_health_after);
        EXPECT_EQ(p->IsActive(), c.metal > 0);
    }
    for (int metal : {0, 2}) {
        Wired w(metal);
        w.cat->recompute_stats(nullptr, false);
        const int32_t plain = w.cat->mana_regen;
        w.b.attach("ConductorManaRegen", w.cat, "3");
        w.b.frame();
        w.cat->recompute_stats(nullptr, false);
        EXPECT_EQ(w.cat->mana_regen, plain + 3 * metal) << metal << " metal items, " << plain << " without";
    }
}

// An ally's cast in the aura gives the owner the stacks times the mana it spent; its own casts
// and an enemy's give nothing.
TEST(AbsorbManaAura, AnAllysSpentManaComesToTheOwner) {
    struct Case {
        const char* caster;
        int mana_after;
    };
    for (const Case& c : {Case{"ally", 4}, Case{"owner", 0}, Case{"enemy", 0}}) {
        SCOPED_TRACE(c.caster);
        BoundBattle b;
        Character* owner = b.cat("Owner", {4, 4}, 1);
        Character* ally = b.cat("Ally", {5, 4}, 1);
        Character* enemy = b.cat("Enemy", {4, 5}, 2);
        b.cat("Target", {7, 4}, 2);
        ASSERT_NE(b.attach("AbsorbManaAura", owner, "{ stacks 2 range 2 }"), nullptr);
        owner->mana = 0;
        if (std::string(c.caster) == "owner") owner->mana = 2;
        Character* caster = std::string(c.caster) == "ally" ? ally : std::string(c.caster) == "owner" ? owner : enemy;
        b.cast(caster, caster->spells[0], {7, 4});
        EXPECT_EQ(owner->mana, c.mana_after);
    }
}

// Mana past the maximum is kept while the passive holds.
TEST(UncappedMana, ManaIsKeptPastItsMaximum) {
    for (bool uncapped : {true, false}) {
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        if (uncapped) b.attach("UncappedMana", c);
        c->recompute_stats(nullptr, false);
        c->GainMana(5, false);
        EXPECT_EQ(c->mana, uncapped ? c->max_mana + 5 : c->max_mana);
    }
}

// A spell cast by anyone the arcs hear sends the stacks of electric damage into every cell beside
// the owner: the character standing there is hit, the one further off is not.
TEST(ElectricArcs, ManaSpentSendsArcsIntoTheCellsBesideTheOwner) {
    BoundBattle b;
    b.lay_bare_ground();
    Character* owner = b.cat("Owner", {4, 4}, 1);
    Character* caster = b.cat("Caster", {1, 1}, 1);
    Character* beside = b.cat("Beside", {4, 5}, 2);
    Character* far = b.cat("Far", {6, 6}, 2);
    b.cat("Target", {1, 3}, 2);
    ASSERT_NE(b.attach("ElectricArcs", owner, "2"), nullptr);
    b.cast(caster, caster->basic_attack, caster->position(), {0, 1});
    b.land_spell_particles();
    EXPECT_EQ(beside->health, 20) << "a strike spends no mana";
    b.cast(caster, caster->spells[0], {1, 3});
    b.land_spell_particles();
    EXPECT_EQ(beside->health, 18);
    EXPECT_EQ(far->health, 20);
    EXPECT_EQ(owner->health, 20);
}

// A spawned cat takes its spawner's weapon as it starts: the spawner holds none any more.
TEST(TakeWeaponFromSpawner, TheSpawnedCatTakesItsSpawnersWeapon) {
    brennic::test::InstalledContent content;
    content->items = brennic::test::ruk("Stick { kind weapon }");
    BoundBattle b;
    CatData maker_cat, helper_cat;
    Equipment stick("Stick");
    stick.id = 81;
    maker_cat.equipment[Equipment::kWeapon] = stick;
    Character* maker = b.cat("Maker", {4, 4}, 1);
    Character* helper = b.cat("Helper", {5, 4}, 1);
    maker->cat = &maker_cat;
    helper->cat = &helper_cat;
    helper->spawner = PooledHandle<Character>(maker);
    b.apply("CurrentWeaponDamageUp", maker, 2);
    ASSERT_NE(b.attach("TakeWeaponFromSpawner", helper), nullptr);
    b.frame();
    EXPECT_TRUE(maker_cat.equipment[Equipment::kWeapon].empty());
    EXPECT_EQ(helper_cat.equipment[Equipment::kWeapon].id, 81);
    EXPECT_EQ(helper->status_stacks("CurrentWeaponDamageUp"), 2) << "the weapon's status follows it";
    maker->cat = nullptr;
    helper->cat = nullptr;
}

// The pickup the spawned helper walks onto gives its statuses to its living spawner too; with 0
// stacks, or for a helper without a spawner, only the helper gets them.
TEST(SharePickupsWithSpawner, APickupCollectedReachesTheSpawnerToo) {
    struct Case {
        const char* stacks;
        bool spawner_alive;
        int spawner_strength;
    };
    for (const Case& c : {Case{"1", true, 2}, Case{"0", true, 0}, Case{"1", false, 0}}) {
        SCOPED_TRACE(std::string("x") + c.stacks + (c.spawner_alive ? "" : ", spawner dead"));
        brennic::test::InstalledCharacters defs(
            "Charm { properties { type object layer pickups takes_turns false tags [charm] } "
            "  passives { ModularPickup { statuses { StrengthUp 2 } } } } ");
        BoundBattle b;
        Character* maker = b.cat("Maker", {1, 1}, 1);
        Character* helper = b.cat("Helper", {4, 4}, 1);
        helper->spawner = PooledHandle<Character>(maker);
        helper->can_eat_food = maker->can_eat_food = true;
        if (!c.spawner_alive) maker->Die(false, nullptr, true);
        Character* charm = SpawnCharacter("Charm", b.scene);
        ASSERT_NE(charm, nullptr);
        charm->grid_object->Move({5, 4}, true, true);
        b.frame();
        ASSERT_NE(b.attach("SharePickupsWithSpawner", helper, c.stacks), nullptr);
        b.walk(helper, {5, 4});
        EXPECT_EQ(helper->status_stacks("StrengthUp"), 2);
        EXPECT_EQ(maker->status_stacks("StrengthUp"), c.spawner_strength);
    }
}

}  // namespace
}  // namespace electric_mana_passives_test

namespace electric_mana_passives_test {
namespace {

// A robot spawned by the owner takes the stats, shields and (from 2 stacks) the passives of its
// maker's armour, as many times as its maker's equipment multiplier says; what is no robot, and
// the maker's weapon, give nothing.
TEST(RobotsInheritArmor, ASpawnedRobotTakesItsMakersArmour) {
    struct Case {
        const char* spawned;
        const char* stacks;
        int multiplier_bonus;
        int strength_gained;
        int shield;
        int passives;
    };
    const Case cases[] = {
        {"Bot", "1", 0, 2, 3, 0},
        {"Bot", "1", 2, 6, 9, 0},
        {"Bot", "2", 0, 2, 3, 1},
        {"Bot", "2", 1, 4, 6, 2},
        {"Pup", "2", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spawned) + " x" + c.stacks + " bonus " + std::to_string(c.multiplier_bonus));
        brennic::test::InstalledContent content;
        content->items = brennic::test::ruk(
            "Helm { kind head str 2 shield 3 passives { AddStrength 1 } } "
            "Blade { kind weapon str 5 shield 7 }");
        brennic::test::InstalledCharacters defs(
            "Bot { properties { type object tags [robot] } } Pup { properties { type object tags [dog] } }");
        BoundBattle b;
        CatData maker_cat;
        Equipment helm("Helm");
        helm.id = 91;
        maker_cat.equipment[Equipment::kHead] = helm;
        Equipment blade("Blade");
        blade.id = 92;
        maker_cat.equipment[Equipment::kWeapon] = blade;
        Character* maker = b.cat("Maker", {4, 4}, 1);
        maker->cat = &maker_cat;
        ASSERT_NE(b.attach("RobotsInheritArmor", maker, c.stacks), nullptr);
        if (c.multiplier_bonus) b.attach("EquipmentPassiveMultiplierBonus", maker, std::to_string(c.multiplier_bonus));
        Character* made = SpawnCharacterOnCell(maker, nullptr, c.spawned, {6, 6});
        ASSERT_NE(made, nullptr);
        Character* other = b.cat("Other", {1, 1}, 1);
        Character* plain = SpawnCharacterOnCell(other, nullptr, c.spawned, {7, 7});
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(made->base_stats[Character::kStr] - plain->base_stats[Character::kStr], c.strength_gained);
        EXPECT_EQ(made->shield, c.shield);
        EXPECT_EQ(live(made, "AddStrength"), c.passives);
        maker->cat = nullptr;
    }
}

}  // namespace
}  // namespace electric_mana_passives_test
