// Statuses bound to the weapon their owner holds, on the ability board: the owner's abilities
// refreshed, real strikes, frames of the scene, the item transformed, the weapon handed on by
// the status that forces it over.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/passives/items/WeaponBoundStatuses.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace weapon_bound_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
using items::Equipment;

const char* kWeaponAbilities =
    "Stab { class MeleeAttackAbility meta { is_weapon true } cost { act_points 0 } "
    "  damage_instance { damage 2 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Tap { class MeleeAttackAbility meta { is_weapon true } damage_instance { damage 0 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Mend { class MeleeAttackAbility meta { is_weapon true } damage_instance { heal 2 type heal } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Hex { class MeleeAttackAbility meta { is_weapon true } damage_instance { damage 0 type status } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Copy { class SpawnAbility spawn { object Imp catdata clone clone_items true } "
    "  target { max_range 4 min_aoe 0 max_aoe 0 } } ";

// O holds the weapon (item 21) and strikes T beside it; R is a cat that can receive a weapon.
struct Board {
    brennic::test::InstalledContent content;
    BoundBattle b{kWeaponAbilities};
    cats::CatData o_cat, r_cat;
    Character* o = b.cat("O", {3, 3}, 1);
    Character* t = b.cat("T", {4, 3}, 2);
    Character* r = b.cat("R", {6, 6}, 1);

    Board() {
        content->items = brennic::test::ruk("Stick { kind weapon } Branch { kind weapon }");
        o_cat.equipment[Equipment::kWeapon] = Equipment("Stick");
        o_cat.equipment[Equipment::kWeapon].id = 21;
        o->cat = &o_cat;
        r->cat = &r_cat;
    }
    ~Board() {
        o->cat = nullptr;
        r->cat = nullptr;
    }
    // A weapon ability the owner owns, read with the owner's statuses.
    Ability* weapon(const std::string& name) {
        o->abilities.emplace_back(b.own(o, name));
        Ability* a = o->abilities.back().get();
        b.refresh(o);
        return a;
    }
};

// What each does to a weapon ability's damage; the owner's other abilities are left alone.
TEST(WeaponBoundStatuses, EachChangesTheWeaponsAttacksAlone) {
    struct Case {
        const char* status;
        const char* ability;
        int amount;
        int poison;
        bool electric;
    };
    const Case cases[] = {
        {"CurrentWeaponDamageUp", "Stab", 5, 0, false},
        {"CurrentWeaponDamageUp", "Tap", 3, 0, false},
        {"CurrentWeaponDamageUp", "Mend", -2, 0, false},
        {"CurrentWeaponDamageUp", "Hex", 0, 0, false},
        {"CurrentWeaponAddPoison", "Stab", 2, 3, false},
        {"CurrentWeaponAddElectricElement", "Stab", 2, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.status) + " on " + k.ability);
        Board w;
        ASSERT_NE(w.b.apply(k.status, w.o, 3), nullptr);
        Ability* a = w.weapon(k.ability);
        EXPECT_EQ(a->damage_instance.amount, k.amount);
        EXPECT_EQ(a->damage_instance.EffectStacks("Poison"), k.poison);
        EXPECT_EQ(a->damage_instance.elements.has(Element::electric), k.electric);
        // The strike and the spell come from no weapon.
        EXPECT_EQ(w.o->basic_attack->damage_instance.amount, 2);
        EXPECT_EQ(w.o->spells[0]->damage_instance.EffectStacks("Poison"), 0);
        EXPECT_FALSE(w.o->spells[0]->damage_instance.elements.has(Element::electric));
    }
}

// A real strike of the weapon carries what the status gives it.
TEST(WeaponBoundStatuses, TheWeaponsStrikeLandsWithIt) {
    Board w;
    w.b.apply("CurrentWeaponDamageUp", w.o, 3);
    w.b.apply("CurrentWeaponAddPoison", w.o, 2);
    Ability* stab = w.weapon("Stab");
    w.b.cast(w.o, stab, w.o->position());
    EXPECT_EQ(w.t->health, 15);
    EXPECT_EQ(w.t->status_stacks("Poison"), 2);
}

// Bound to the weapon held as it lands: none held, none kept; the weapon leaving its slot ends it
// at the next frame; the item transformed keeps it, under its new id.
TEST(WeaponBoundStatuses, TheStatusLastsWhileItsWeaponIsHeld) {
    {
        Board w;
        w.o_cat.equipment[Equipment::kWeapon] = Equipment{};
        w.b.apply("CurrentWeaponDamageUp", w.o, 3);
        EXPECT_EQ(live(w.o, "CurrentWeaponDamageUp"), 0);
    }
    {
        Board w;
        w.b.apply("CurrentWeaponDamageUp", w.o, 3);
        w.b.frame();
        EXPECT_EQ(live(w.o, "CurrentWeaponDamageUp"), 1);
        w.o_cat.equipment[Equipment::kWeapon].id = 22;
        w.b.frame();
        EXPECT_EQ(live(w.o, "CurrentWeaponDamageUp"), 0);
    }
    {
        Board w;
        auto* up = static_cast<CurrentWeaponDamageUp*>(w.b.apply("CurrentWeaponDamageUp", w.o, 3));
        ASSERT_NE(up, nullptr);
        // The new item's id comes from the program's counter, which the tests run before may have
        // brought to the board's own 21: past it, the new id cannot be the old one.
        while (items::next_equipment_id() < 21) {
        }
        ASSERT_TRUE(w.o->TransformEquipment("Stick", "Branch"));
        EXPECT_EQ(up->weapon_id, w.o_cat.equipment[Equipment::kWeapon].id);
        EXPECT_NE(up->weapon_id, 21);
        w.b.frame();
        EXPECT_EQ(live(w.o, "CurrentWeaponDamageUp"), 1);
    }
}

// Handed on with the weapon: the receiver holds the same status with the same stacks, bound to
// the weapon it now holds; the giver's ends with the weapon gone from its slot.
TEST(WeaponBoundStatuses, AWeaponHandedOnTakesItsStatusAlong) {
    Board w;
    w.b.apply("CurrentWeaponAddPoison", w.o, 2, "", w.t);
    w.b.apply("CurrentWeaponDamageUp", w.o, 3, "", w.t);
    apply_status("ForceTransferWeapon", w.r, 1, nullptr, w.o, nullptr, false, true);
    ASSERT_EQ(w.r_cat.equipment[Equipment::kWeapon].id, 21);
    EXPECT_EQ(w.r->status_stacks("CurrentWeaponAddPoison"), 2);
    EXPECT_EQ(w.r->status_stacks("CurrentWeaponDamageUp"), 3);
    auto* got = w.r->GetLiveComponent<CurrentWeaponAddPoison>();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->weapon_id, 21);
    EXPECT_EQ(got->get_source(), w.t);
    w.b.frame();
    EXPECT_EQ(live(w.o, "CurrentWeaponAddPoison"), 0);
    EXPECT_EQ(live(w.r, "CurrentWeaponAddPoison"), 1);
}

// A clone of the owner whose items are new copies of the owner's gets the status too, bound to its
// own copy of the weapon; the owner keeps its own.
TEST(WeaponBoundStatuses, ACloneWithCopiedItemsGetsTheStatusOnItsCopy) {
    Board w;
    w.o->has_cat_data = true;
    w.b.apply("CurrentWeaponDamageUp", w.o, 3);
    Ability* copy = w.b.own(w.o, "Copy");
    w.o->abilities.emplace_back(copy);
    // As above: the copy's id comes from the program's counter, brought past the board's own 21.
    while (items::next_equipment_id() < 21) {
    }
    w.b.cast(w.o, copy, {3, 5});
    Character* clone = nullptr;
    for (Character* c : battlefield::scene_characters(*w.b.control))
        if (c->name == "Imp") clone = c;
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone->cat, nullptr);
    auto* bound = clone->GetLiveComponent<CurrentWeaponDamageUp>();
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->stacks, 3);
    EXPECT_EQ(bound->weapon_id, clone->cat->equipment[Equipment::kWeapon].id);
    EXPECT_NE(bound->weapon_id, 21);
    EXPECT_EQ(w.o->status_stacks("CurrentWeaponDamageUp"), 3);
}

}  // namespace
}  // namespace weapon_bound_test
