// The passives of a cat's weapon and items on the ability board: items broken through the
// character's own routine, slots filled between frames, weapon abilities read at their refresh
// and weapon attacks cast and completed for real.
#include <gtest/gtest.h>

#include <string>

#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace weapon_item_passives_test {
namespace {

using namespace bound_test;
using brennic::cats::CatData;
using brennic::items::Equipment;

const char* kWeaponAbilities =
    "Stab { class MeleeAttackAbility meta { is_weapon true } cost { act_points 0 } "
    "  damage_instance { damage 2 type physical elements [fire] effects { Bleed 1 } knockback 1 } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Slash { class MeleeAttackAbility meta { is_weapon true } cost { act_points 0 } "
    "  damage_instance { damage 2 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Shoot { class MeleeAttackAbility meta { is_weapon true } cost { act_points 0 } "
    "  damage_instance { damage 2 type physical ranged true } "
    "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } "
    "Zap { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type spell } "
    "  bonus_passives { AbilityInheritsWeaponEffects 2 } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ";

const char* kItems = R"(
    Sword { kind weapon max_durability 3 }
    Spear { kind weapon max_durability 3 }
    Pill { kind trinket max_durability 1 }
    Charm { kind trinket max_durability 3 }
    Tonic { kind trinket consumable true }
    Cap { kind head }
    Vast { kind weapon max_durability 2147483647 }
)";

// A cat holding item 21 (a sword of 3 uses) and item 22 (a charm of 3 uses), with the player's
// backpack behind it.
struct Armed {
    brennic::test::InstalledContent content;
    BoundBattle b{kWeaponAbilities};
    items::Inventory inventory;
    cats::SimpleCatGame game;
    cats::ScopedCatGame scope{[this] {
        game.shared_inventory = &inventory;
        return &game;
    }()};
    CatData record;
    Character* cat = nullptr;
    Character* foe = nullptr;

    Armed() {
        content->items = brennic::test::ruk(kItems);
        while (items::next_equipment_id() <= 40) {
        }
        record.equipment[Equipment::kWeapon] = item("Sword", 21, 3);
        record.equipment[Equipment::kTrinket] = item("Charm", 22, 3);
        cat = b.cat("Cat", {4, 4}, 1);
        foe = b.cat("Foe", {5, 4}, 2);
        cat->cat = &record;
        cat->access_to_player_inventory = true;
    }
    ~Armed() { cat->cat = nullptr; }

    static Equipment item(const char* name, int64_t id, int32_t uses) {
        Equipment e(name);
        e.id = id;
        e.durability = uses;
        return e;
    }
    Equipment& slot(int kind) { return record.equipment[kind]; }
};

// What an item breaking sets off: statuses for the owner, a reclaimed copy in the backpack, or
// nothing when the item was used up, thrown, temporary or the owner cannot reach the backpack.
TEST(ItemBreakPassives, ABreakSetsOffWhatTheItemsWayOfBreakingAllows) {
    struct Case {
        const char* passive;
        const char* data;
        int32_t flags;
        bool reaches_backpack;
        int poison;
        int reclaimed_uses;  // -1 for nothing reclaimed
    };
    const Case cases[] = {
        {"StatusOnBreakItem", "{ statuses { Poison 2 } }", 0, true, 2, -1},
        {"StatusOnBreakItem", "{ Poison 3 }", 0, true, 3, -1},
        {"StatusOnBreakItem", "{ Poison 3 }", 0x40, true, 0, -1},
        {"StatusOnBreakItem", "{ Poison 3 }", 0x200, true, 3, -1},
        {"BoobyTrapItems", "{ on_break { Poison 4 } on_throw { Bleed 1 } }", 0, true, 4, -1},
        {"BoobyTrapItems", "{ Poison 1 }", 0, true, 1, -1},
        {"BoobyTrapItems", "{ on_break { Poison 4 } }", 0x200, true, 0, -1},
        {"BoobyTrapItems", "{ on_break { Poison 4 } }", 0x40, true, 0, -1},
        {"ReclaimItemOnBreak", "1", 0, true, 0, 1},
        {"ReclaimItemOnBreak", "5", 0, true, 0, 3},
        {"ReclaimItemOnBreak", "1", Equipment::kTemporary, true, 0, -1},
        {"ReclaimItemOnBreak", "1", 0x40, true, 0, -1},
        {"ReclaimItemOnBreak", "1", 0, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.passive) + " " + c.data + " flags " + std::to_string(c.flags));
        Armed a;
        a.cat->access_to_player_inventory = c.reaches_backpack;
        ASSERT_NE(a.b.attach(c.passive, a.cat, c.data), nullptr);
        Equipment& sword = a.slot(Equipment::kWeapon);
        sword.durability = 0;
        sword.flags |= c.flags;
        EXPECT_TRUE(a.cat->BreakEquipment(&sword, false));
        EXPECT_EQ(a.cat->status_stacks("Poison"), c.poison);
        EXPECT_TRUE(a.slot(Equipment::kWeapon).empty()) << "the broken item comes off";
        if (c.reclaimed_uses < 0) {
            EXPECT_TRUE(a.inventory.backpack.empty());
            continue;
        }
        ASSERT_EQ(a.inventory.backpack.size(), 1u);
        const Equipment& back = a.inventory.backpack.begin()->second;
        EXPECT_EQ(back.name, "Sword");
        EXPECT_EQ(back.durability, c.reclaimed_uses);
        EXPECT_FALSE(back.flags & Equipment::kBroken);
    }
}

// A house boss keeps what it breaks: nothing comes back.
TEST(ItemBreakPassives, NothingIsReclaimedInTheHousesDefence) {
    Armed a;
    battle_services(*a.b.director).adventure.house_defence = true;
    a.b.attach("ReclaimItemOnBreak", a.cat, "1");
    EXPECT_TRUE(a.cat->BreakEquipment(&a.slot(Equipment::kWeapon), false));
    EXPECT_TRUE(a.inventory.backpack.empty());
}

// A thrown weapon carries the booby trap's statuses; an attack that is not thrown does not.
TEST(ItemBreakPassives, AThrownWeaponCarriesTheTrapsStatuses) {
    Armed a;
    a.b.attach("BoobyTrapItems", a.cat, "{ on_throw { Poison 2 Bleed 1 } }");
    Ability* thrown = a.b.give(a.cat, "Stab");
    Ability* kept = a.b.give(a.cat, "Shoot");
    thrown->tags.push_back("weapon_throw");
    a.b.refresh(a.cat);
    EXPECT_TRUE(thrown->damage_instance.HasEffect("Poison"));
    EXPECT_TRUE(thrown->damage_instance.HasEffect("Bleed"));
    EXPECT_FALSE(kept->damage_instance.HasEffect("Poison"));
}

// A broken trinket is replaced by one of the backpack's consumables at the next frame, only for a
// cat that reaches the backpack.
TEST(AutoEquipConsumables, ABrokenTrinketIsReplacedByAConsumableOfTheBackpack) {
    for (bool reaches : {true, false}) {
        SCOPED_TRACE(reaches ? "reaches the backpack" : "no backpack");
        Armed a;
        a.cat->access_to_player_inventory = reaches;
        a.inventory.insert_item(Armed::item("Cap", 31, -1), items::Inventory::kBackpack, -1);
        a.inventory.insert_item(Armed::item("Tonic", 32, 1), items::Inventory::kBackpack, -1);
        a.b.attach("AutoEquipConsumables", a.cat);
        Equipment& charm = a.slot(Equipment::kTrinket);
        charm.durability = 0;
        EXPECT_TRUE(a.cat->BreakEquipment(&charm, false));
        EXPECT_TRUE(a.slot(Equipment::kTrinket).empty());
        a.b.frame();
        EXPECT_EQ(a.slot(Equipment::kTrinket).name, reaches ? "Tonic" : "");
        a.b.frame();
        EXPECT_EQ(a.slot(Equipment::kTrinket).name, reaches ? "Tonic" : "") << "once a break";
    }
}

// A weapon or trinket newly held gains a use up to its maximum, a single-use one up to 9 and
// marked beyond its maximum; the items held when the passive came, or held again, gain nothing.
TEST(IncreaseItemUsesOnEquip, ANewlyHeldItemGainsOneUseUpToItsCap) {
    struct Case {
        int slot;
        const char* name;
        int32_t uses;
        int32_t after;
        bool extended;
    };
    const Case cases[] = {
        {Equipment::kWeapon, "Spear", 2, 3, false},
        {Equipment::kWeapon, "Spear", 3, 3, false},
        {Equipment::kTrinket, "Pill", 1, 2, true},
        {Equipment::kTrinket, "Pill", 9, 9, true},
        {Equipment::kTrinket, "Tonic", -1, -1, false},
        {Equipment::kWeapon, "Vast", 2147483647, 2147483647, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.uses));
        Armed a;
        a.b.attach("IncreaseItemUsesOnEquip", a.cat);
        a.slot(Equipment::kWeapon).durability = 2;
        a.b.frame();
        EXPECT_EQ(a.slot(Equipment::kWeapon).durability, 2) << "held from the start";
        Equipment fresh = Armed::item(c.name, 50, c.uses);
        fresh.flags |= Equipment::kBroken;
        a.slot(c.slot) = fresh;
        a.b.frame();
        EXPECT_EQ(a.slot(c.slot).durability, c.after);
        EXPECT_EQ((a.slot(c.slot).flags & Equipment::kExtended) != 0, c.extended);
        if (c.uses >= 0) { EXPECT_FALSE(a.slot(c.slot).flags & Equipment::kBroken); }
        a.b.frame();
        EXPECT_EQ(a.slot(c.slot).durability, c.after) << "the same item again";
    }
}

// The weapon's attacks take the owner's melee bonus, or its ranged one when they reach; the
// owner's other abilities take neither.
TEST(AddWeaponScaling, PhysicalWeaponAttacksTakeTheOwnersBonus) {
    Armed a;
    a.cat->base_stats[Character::kStr] = 8;
    a.cat->base_stats[Character::kDex] = 9;
    a.cat->recompute_stats(nullptr, false);
    a.b.attach("AddWeaponScaling", a.cat);
    Ability* stab = a.b.give(a.cat, "Stab");
    Ability* shoot = a.b.give(a.cat, "Shoot");
    Ability* zap = a.b.give(a.cat, "Zap");
    a.b.refresh(a.cat);
    EXPECT_EQ(stab->damage_instance.amount, 2 + 3);
    EXPECT_EQ(shoot->damage_instance.amount, 2 + 2);
    EXPECT_EQ(zap->damage_instance.amount, 1);
}

// The ability that brings the passive takes the weapon's elements, statuses and knockback, and
// the weapon's damage times the stacks when that is more than its own; without a weapon ability
// it stays itself.
TEST(AbilityInheritsWeaponEffects, TheAbilityBorrowsFromTheHeldWeapon) {
    for (bool armed : {true, false}) {
        SCOPED_TRACE(armed ? "a weapon ability" : "no weapon ability");
        Armed a;
        if (armed) a.cat->spells.push_back(a.b.own(a.cat, "Stab"));
        Ability* zap = a.b.give(a.cat, "Zap");
        ASSERT_EQ(zap->bonus_passives.size(), 1u);
        a.b.refresh(a.cat);
        const DamageInstance& d = zap->damage_instance;
        EXPECT_EQ(d.amount, armed ? 4 : 1);
        EXPECT_EQ(d.elements.has(Element::fire), armed);
        EXPECT_EQ(d.HasEffect("Bleed"), armed);
        EXPECT_EQ(d.knockback, armed ? 1 : 0);
        EXPECT_EQ(d.type, damage_type::spell);
    }
}

// A weapon attack of the owner's own comes again after it completes, the stacks times, and the
// re-casts start nothing new; other abilities are not repeated.
TEST(DoubleCastWeapons, AWeaponAttackIsCastAgainTheStacksTimes) {
    struct Case {
        const char* stacks;
        const char* ability;
        bool stunned;
        int foe_health;
    };
    const Case cases[] = {
        {"1", "Slash", false, 20 - 2 * 2},
        {"2", "Slash", false, 20 - 3 * 2},
        {"1", "Hit", false, 20 - 2},
        {"1", "Slash", true, 20 - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ability) + " x" + c.stacks + (c.stunned ? " stunned" : ""));
        Armed a;
        a.b.give(a.foe, "Walk");
        a.b.attach("ElementImmune", a.foe, "blood");
        a.b.attach("DoubleCastWeapons", a.cat, c.stacks);
        // The weapon's ability in a slot of its own, where the owner's abilities are looked up.
        a.cat->spells.push_back(a.b.own(a.cat, "Slash"));
        Ability* attack = std::string(c.ability) == "Hit" ? a.cat->basic_attack : a.cat->spells.back();
        if (c.stunned) a.cat->flags.set(static_cast<size_t>(Element::stunned));
        a.cat->DoAction(TurnAction::use_ability(attack, a.cat->position(), {1, 0}, a.cat));
        for (int frame = 0; frame < 3000; ++frame) FixedStepper(*a.b.director).step(1);
        EXPECT_EQ(a.foe->health, c.foe_health);
    }
}

}  // namespace
}  // namespace weapon_item_passives_test
