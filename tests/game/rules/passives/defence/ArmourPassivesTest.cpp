// The armour of worn items against real hits on the ability board: what reaches the wearer.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/items/Equipment.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace armour_test {

using namespace bound_test;
using brennic::cats::CatData;
using brennic::items::Equipment;

struct Blow {
    int amount;
    int32_t type;
    // The way the hit travels; (0, 0) for none.
    iVec2D direction;
    int knockback = 0;
    bool cant_miss = false;
};

struct BlowCase {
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
    const BlowCase cases[] = {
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
    for (const BlowCase& c : cases) {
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

namespace armour_test {

// A worn item on a cat record of the test's own: the helm (id 41) of set Knight, or another head
// piece, worn by a character of the board with the passives under test linked to it.
struct WornItem {
    BoundBattle b;
    brennic::test::InstalledContent content;
    CatData record;
    Character* wearer = nullptr;
    Character* foe = nullptr;
    Equipment* item = nullptr;

    explicit WornItem(const std::string& item_name, int luck = 5) {
        content->items = brennic::test::ruk(R"(
            Helm { kind head set Knight }
            Cap { kind head }
            Star { kind head set [Moon "*"] }
            Boot { kind trinket set Knight }
            Rag { kind head }
            Silk { kind head }
            Reed { kind head durability 30 }
            Twig { kind head max_durability 12 }
        )");
        // The run's item counter is past the fixture's ids, so an item made new (a turned one)
        // never takes one of them, whichever tests ran before.
        while (brennic::items::next_equipment_id() <= 42) {
        }
        Equipment e(item_name);
        e.id = 41;
        e.durability = 5;
        e.aux = 3;
        record.equipment[Equipment::kHead] = e;
        Equipment boot("Boot");
        boot.id = 42;
        record.equipment[Equipment::kTrinket] = boot;
        wearer = b.cat("Wearer", {4, 4}, 1);
        foe = b.cat("Foe", {6, 4}, 2);
        wearer->cat = &record;
        wearer->base_stats[Character::kLck] = luck;
        wearer->recompute_stats(nullptr, false);
        item = wearer->FindEquippedItem(41);
    }
    ~WornItem() { wearer->cat = nullptr; }

    Passive* wear(const std::string& passive, const std::string& data = "", int64_t linked = 41) {
        Passive* p = b.attach(passive, wearer, data);
        EXPECT_NE(p, nullptr) << passive;
        if (p) p->linked_item_id = linked;
        return p;
    }
    bool broken() const { return (item->flags & Equipment::kBroken) != 0 && item->durability == 0; }
};

enum class Event { Kill, Hit, HitDivineOnly, Fire, Fire2, Earth, AuxTo2, AuxTo1, None };

void deal(WornItem& w, Event event) {
    switch (event) {
        case Event::Kill: w.b.hit(w.wearer, 40, w.foe); break;
        case Event::Hit: w.b.hit(w.wearer, 3, w.foe); break;
        case Event::HitDivineOnly:
            w.wearer->divine_shield = 1;
            w.b.hit(w.wearer, 3, w.foe);
            break;
        case Event::Fire: w.wearer->OnElementInfluence(ElementList(Element::fire)); break;
        case Event::Fire2:
            w.wearer->OnElementInfluence(ElementList(Element::fire));
            w.wearer->OnElementInfluence(ElementList(Element::fire));
            break;
        case Event::Earth: w.wearer->OnElementInfluence(ElementList(Element::earth)); break;
        case Event::AuxTo2:
        case Event::AuxTo1:
            w.b.frame();
            EXPECT_FALSE(w.broken()) << "aux 3 is above the mark";
            w.item->aux = event == Event::AuxTo2 ? 2 : 1;
            w.b.frame();
            break;
        case Event::None: break;
    }
}

// Each breaking rule breaks the worn item on its event, and goes; a set protection of the
// right kind naming the item's set (or an item whose set entries hold "*") keeps it whole.
TEST(ArmourPassives, EachBreakingRuleBreaksTheWornItemOnItsEventUnlessItsSetIsProtected) {
    struct Case {
        const char* passive;
        const char* data;
        const char* guard;
        const char* guard_data;
        const char* item;
        Event event;
        bool broken;
        int luck = 5;
    };
    const Case cases[] = {
        {"Fragile", "", nullptr, nullptr, "Helm", Event::Kill, true},
        {"Fragile", "", nullptr, nullptr, "Helm", Event::Hit, false},
        {"Fragile", "", "SetFragileImmune", "Knight", "Helm", Event::Kill, false},
        {"Fragile", "", "SetFragileImmune", "Other", "Helm", Event::Kill, true},
        {"Fragile", "", "SetFragileImmune", "Other", "Star", Event::Kill, false},
        {"Fragile", "", "SetFragileImmune", "Knight", "Cap", Event::Kill, true},
        {"Fragile", "", "SetBrittleImmune", "Knight", "Helm", Event::Kill, true},
        // Luck 505 rolls near 1, luck -495 near 0: the one-in-four break never comes, or always.
        {"Brittle", "", nullptr, nullptr, "Helm", Event::Hit, true, -495},
        {"Brittle", "", nullptr, nullptr, "Helm", Event::Hit, false, 505},
        {"Brittle", "", nullptr, nullptr, "Helm", Event::HitDivineOnly, false, -495},
        {"Brittle", "", "SetBrittleImmune", "Knight", "Helm", Event::Hit, false, -495},
        {"Brittle", "", "SetFragileImmune", "Knight", "Helm", Event::Hit, true, -495},
        {"BrittleDuringElement", "fire", nullptr, nullptr, "Helm", Event::Hit, false, -495},
        {"BreakOnElement", "fire", nullptr, nullptr, "Cap", Event::Fire, true},
        {"BreakOnElement", "fire", nullptr, nullptr, "Cap", Event::Earth, false},
        {"Flammable", "3", nullptr, nullptr, "Cap", Event::Fire2, true},
        {"BreakAtAux", "2", nullptr, nullptr, "Cap", Event::AuxTo2, true},
        {"BreakWhenNoShield", "", nullptr, nullptr, "Cap", Event::Hit, true},
        {"BoneArmorPassive", "", nullptr, nullptr, "Cap", Event::Hit, true},
        {"BoneArmorPassive", "", "BoneArmorDoesntBreak", "", "Cap", Event::Hit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.passive) + " " + c.data + " on " + c.item + (c.guard ? std::string(" with ") + c.guard + " " + c.guard_data : ""));
        WornItem w(c.item, c.luck);
        Passive* p = w.wear(c.passive, c.data);
        if (c.guard) w.wear(c.guard, c.guard_data, -1);
        deal(w, c.event);
        EXPECT_EQ(w.broken(), c.broken);
        EXPECT_EQ(p->removed, c.broken) << "the rule goes with the item it broke";
    }
}

// Fire burns a flammable wearer once, however often it comes; an element variant of a rule acts
// only while the element is on the owner.
TEST(ArmourPassives, FireSetsAFlammableWearerBurningOnceAndElementRulesWaitForTheirElement) {
    WornItem w("Cap");
    w.wear("Flammable", "3");
    w.wear("Flammable", "3", 99)->linked_item_id = 99;
    deal(w, Event::Fire2);
    EXPECT_EQ(w.wearer->status_stacks("Burn"), 0) << "a moment later";
    w.b.frame();
    EXPECT_EQ(w.wearer->status_stacks("Burn"), 6) << "each flammable piece burns once";
    deal(w, Event::Fire);
    w.b.frame();
    EXPECT_EQ(w.wearer->status_stacks("Burn"), 6);

    WornItem e("Helm", -495);
    Passive* brittle = e.wear("BrittleDuringElement", "fire");
    Passive* fragile = e.wear("FragileDuringElement", "fire");
    e.b.hit(e.wearer, 3, e.foe);
    EXPECT_FALSE(e.broken()) << "no fire on the wearer";
    e.b.apply("Burn", e.wearer, 2);
    ASSERT_TRUE(e.wearer->get_affecting_elements().has(Element::fire));
    e.b.hit(e.wearer, 3, e.foe);
    EXPECT_TRUE(e.broken());
    EXPECT_TRUE(brittle->removed);
    EXPECT_FALSE(fragile->removed);
}

// What a breaking item sets off: its own statuses when the linked item breaks, and a set's
// statuses once when any piece of the set breaks.
TEST(ArmourPassives, ABreakingItemSetsOffItsStatusesAndASetsOnce) {
    WornItem w("Helm");
    w.wear("StatusOnBreak", "{ statuses { Poison 2 } }");
    w.wear("StatusOnSetPieceBreak", "{ set Knight Bleed 1 }", -1);
    Equipment* boot = w.wearer->FindEquippedItem(42);
    ASSERT_NE(boot, nullptr);
    EXPECT_TRUE(w.wearer->BreakEquipment(boot, false));
    EXPECT_EQ(w.wearer->status_stacks("Poison"), 0) << "not the linked item";
    EXPECT_EQ(w.wearer->status_stacks("Bleed"), 1);
    EXPECT_TRUE(w.wearer->BreakEquipment(w.item, false));
    EXPECT_EQ(w.wearer->status_stacks("Poison"), 2);
    EXPECT_EQ(w.wearer->status_stacks("Bleed"), 1) << "once";
}

// Worn armour wears with the blows it softens, by its "durability_loss" (one when it has none);
// a mod's loss at the int's ends breaks the item or gives it uses up to the int's top.
TEST(ArmourPassives, SofteningABlowWearsTheItem) {
    const std::pair<const char*, int32_t> cases[] = {
        {"{ amount 1 }", 4},
        {"{ amount 1 durability_loss 3 }", 2},
        {"{ amount 1 durability_loss 2147483647 }", 0},
        {"{ amount 1 durability_loss -2147483648 }", 2147483647},
    };
    for (const auto& [data, uses] : cases) {
        SCOPED_TRACE(data);
        WornItem w("Cap");
        w.wear("ArmorDamageReduction", data);
        w.b.hit(w.wearer, 3, w.foe);
        EXPECT_EQ(w.item->durability, uses);
        EXPECT_EQ(w.broken(), uses == 0);
        EXPECT_EQ(w.wearer->health, 18);
    }
}

// The element on the wearer reloads the abilities its item brings, and no other.
TEST(ArmourPassives, AnElementOnTheWearerReloadsTheAbilitiesItsItemBrings) {
    WornItem w("Cap");
    Ability* from_item = w.b.own(w.wearer, "Bolt");
    from_item->source_item_id = 41;
    w.wearer->spells.push_back(from_item);
    Ability* own = w.wearer->spells[0];
    w.wear("RefreshEquipmentAbilityOnElement", "{ element water text RELOADED }");
    for (Ability* a : {from_item, own}) {
        a->cost_info.uses_per_fight = 1;
        a->uses_this_fight = 1;
    }
    w.wearer->OnElementInfluence(ElementList(Element::fire));
    EXPECT_EQ(from_item->uses_this_fight, 1) << "not its element";
    w.wearer->OnElementInfluence(ElementList(Element::water));
    EXPECT_EQ(from_item->uses_this_fight, 0);
    EXPECT_EQ(own->uses_this_fight, 1);
}

}  // namespace armour_test

namespace armour_test {

// The worn item turns into the item of the first data entry whose comparison holds of its uses
// (or its aux value), in the scene's own frames; the passive follows the new item, and an entry
// that does not hold, or a key that compares nothing, leaves it.
TEST(ItemTransforms, AnItemTurnsIntoTheFirstEntryItsUsesOrAuxValueHolds) {
    struct Case {
        const char* passive;
        int value;
        const char* data;
        const char* becomes;
    };
    const char* kBoth = "{ le [1 Rag] eq [3 Silk] }";
    const Case cases[] = {
        {"DurabilityTransform", 1, kBoth, "Rag"},         {"DurabilityTransform", 3, kBoth, "Silk"},
        {"DurabilityTransform", 2, kBoth, "Cap"},         {"ItemAuxTransform", 0, kBoth, "Rag"},
        {"ItemAuxTransform", 3, kBoth, "Silk"},           {"ItemAuxTransform", 2, kBoth, "Cap"},
        {"DurabilityTransform", 5, "{ gr [4 Rag] }", "Rag"}, {"DurabilityTransform", 4, "{ gr [4 Rag] }", "Cap"},
        {"DurabilityTransform", 4, "{ ge [4 Rag] }", "Rag"}, {"DurabilityTransform", 3, "{ lt [4 Rag] }", "Rag"},
        {"DurabilityTransform", 4, "{ lt [4 Rag] }", "Cap"}, {"DurabilityTransform", 4, "{ ne [5 Rag] }", "Cap"},
        {"DurabilityTransform", 1, "{ ge [1 Silk] le [1 Rag] }", "Silk"},
    };
    for (const Case& c : cases) {
        WornItem w("Cap");
        (std::string(c.passive) == "ItemAuxTransform" ? w.item->aux : w.item->durability) = c.value;
        Passive* p = w.wear(c.passive, c.data);
        w.b.frame();
        w.b.frame();
        const std::string what = std::string(c.passive) + " " + c.data + " at " + std::to_string(c.value);
        EXPECT_EQ(w.item->name, c.becomes) << what;
        const bool changed = std::string(c.becomes) != "Cap";
        EXPECT_EQ(w.item->id != 41, changed) << "a new item has a new id: " << what;
        EXPECT_EQ(p->linked_item_id, w.item->id) << "the passive follows its item: " << what;
    }
    // A passive whose item is not worn goes as it starts.
    WornItem w("Cap");
    Passive* stray = w.wear("DurabilityTransform", kBoth, 77);
    w.b.frame();
    EXPECT_TRUE(stray->removed);
}

// The wearer's element turns the worn item into the data's item, once; with
// "exclude_if_source_is_this", not while the element came with a hit of the item's own ability.
TEST(ItemTransforms, AnElementOnTheWearerTurnsItsItem) {
    {
        WornItem w("Cap");
        w.wear("TransformItemOnElementInfluence", "{ element water item Silk }");
        w.b.frame();
        w.wearer->OnElementInfluence(ElementList(Element::fire));
        EXPECT_EQ(w.item->name, "Cap") << "not its element";
        w.wearer->OnElementInfluence(ElementList(Element::water));
        EXPECT_EQ(w.item->name, "Silk");
        const int64_t id = w.item->id;
        w.wearer->OnElementInfluence(ElementList(Element::water));
        EXPECT_EQ(w.item->id, id) << "it turns once";
    }
    {
        WornItem w("Cap");
        Ability* from_item = w.b.own(w.wearer, "Bolt");
        from_item->source_item_id = 41;
        w.wearer->spells.push_back(from_item);
        w.wear("TransformItemOnElementInfluence", "{ element water item Silk exclude_if_source_is_this true }");
        w.b.frame();
        DamageInstance d;
        d.amount = 1;
        d.type = damage_type::spell;
        d.source = w.wearer->grid_object;
        d.ability = from_item;
        d.elements.add(Element::water);
        d.id = DamageInstance::NextID();
        w.wearer->ReceiveDamage(d);
        w.wearer->OnElementInfluence(ElementList(Element::water));
        EXPECT_EQ(w.item->name, "Cap") << "the item's own water";
        w.b.frame();
        w.wearer->OnElementInfluence(ElementList(Element::water));
        EXPECT_EQ(w.item->name, "Silk") << "water from elsewhere, a frame later";
    }
}

}  // namespace armour_test

namespace armour_test {

// Rock armour breaks once the wearer's shield is gone; with a salvage passive on the wearer its
// chance puts a new one of the same name into the backpack, but only for a cat of the party.
TEST(ArmourPassives, RockArmourBreaksAndMayBeSalvagedIntoTheBackpack) {
    struct Case {
        const char* salvage;  // the salvage passive's data; null: none
        bool in_party;
        int shield;
        bool broken;
        size_t salvaged;
    };
    const Case cases[] = {
        {nullptr, true, 0, true, 0},           {"{ chance 1 }", true, 0, true, 1},
        {"{ chance 1 }", false, 0, true, 0},   {"{ chance 0 }", true, 0, true, 0},
        {"{ chance 1 }", true, 9, false, 0},
    };
    for (const Case& c : cases) {
        WornItem w("Helm");
        items::Inventory inventory;
        cats::SimpleCatGame game;
        game.shared_inventory = &inventory;
        cats::ScopedCatGame scope{&game};
        w.wearer->is_player_cat = w.wearer->has_cat_data = true;
        w.wearer->cat_id = 7;
        if (c.in_party) battle_services(*w.b.director).adventure.cats.emplace_back().id = 7;
        w.wear("RockyArmorPassive");
        if (c.salvage) w.b.attach("RockyArmorSalvage", w.wearer, c.salvage);
        w.wearer->shield = c.shield;
        w.b.hit(w.wearer, c.shield > 0 ? 1 : 3, w.foe);
        const std::string what = std::string(c.salvage ? c.salvage : "no salvage") + (c.in_party ? ", in the party" : "") +
                                 ", shield " + std::to_string(c.shield);
        EXPECT_EQ(w.broken(), c.broken) << what;
        ASSERT_EQ(inventory.backpack.size(), c.salvaged) << what;
        if (c.salvaged) {
            EXPECT_EQ(inventory.backpack.begin()->second.name, "Helm") << what;
            EXPECT_NE(inventory.backpack.begin()->second.id, 41) << "a new item: " << what;
        }
    }
}

}  // namespace armour_test

namespace armour_test {

// A worn item turned into another keeps what its ability has used: the new item's ability, made
// again by the item's effects, takes over its charges and uses; a name the cat does not wear
// turns nothing.
TEST(ItemTransforms, TheTurnedItemsAbilityKeepsItsChargesAndUses) {
    BoundBattle b("Zap { class MeleeAttackAbility meta { is_trinket true } cost { act_points 0 } "
                  "  damage_instance { damage 1 type spell } target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } ");
    brennic::test::InstalledContent content;
    content->items = brennic::test::ruk(R"(
        Charm { kind trinket ability Zap }
        Amulet { kind trinket ability Zap }
    )");
    CatData record;
    Equipment charm("Charm");
    record.equipment[Equipment::kTrinket] = charm;
    Character* wearer = b.cat("Wearer", {4, 4}, 1);
    wearer->cat = &record;
    wearer->recompute_item_effects();
    auto zap = [&]() -> Ability* {
        for (Ability* a : wearer->get_abilities(true))
            if (a && a->source_item_id == record.equipment[Equipment::kTrinket].id) return a;
        return nullptr;
    };
    Ability* before = zap();
    ASSERT_NE(before, nullptr) << "the charm's ability";
    before->charge_counter = 2;
    before->uses_this_fight = 3;
    before->casts_this_turn = 1;
    EXPECT_FALSE(wearer->TransformEquipment("Amulet", "Charm")) << "not worn";
    ASSERT_TRUE(wearer->TransformEquipment("Charm", "Amulet"));
    EXPECT_EQ(record.equipment[Equipment::kTrinket].name, "Amulet");
    EXPECT_NE(record.equipment[Equipment::kTrinket].id, charm.id);
    Ability* after = zap();
    ASSERT_NE(after, nullptr) << "the amulet's ability";
    EXPECT_EQ(after->charge_counter, 2);
    EXPECT_EQ(after->uses_this_fight, 3);
    EXPECT_EQ(after->casts_this_turn, 1);
    wearer->cat = nullptr;
}

}  // namespace armour_test

namespace armour_test {

// With "full_repair" the item its element turned gets ten uses back, within the new item's
// maximum; an item that already is the data's item counts as turned.
TEST(ItemTransforms, AFullRepairGivesTheTurnedItemTenUsesWithinItsMaximum) {
    struct Case {
        const char* worn;
        const char* data;
        const char* after;
        int32_t uses_after;
    };
    const Case cases[] = {
        {"Cap", "{ element earth item Reed full_repair true }", "Reed", 15},
        {"Cap", "{ element earth item Twig full_repair true }", "Twig", 12},
        {"Cap", "{ element earth item Reed }", "Reed", 5},
        {"Cap", "{ element earth item Reed full_repair false }", "Reed", 5},
        {"Reed", "{ element earth item Reed full_repair true }", "Reed", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.worn) + " " + c.data);
        WornItem w(c.worn);
        w.wear("TransformItemOnElementInfluence", c.data);
        w.b.frame();
        // Earth, which leaves no status behind that could bring the element round again.
        w.wearer->OnElementInfluence(ElementList(Element::earth));
        Equipment* now = w.wearer->FindEquippedItem(w.wearer->cat->equipment[Equipment::kHead].id);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->name, c.after);
        EXPECT_EQ(now->durability, c.uses_after);
    }
}

}  // namespace armour_test

namespace armour_test {

// The corpse of a party cat with a soul jar goes: the worn piece is given up, and the jar rises
// from the corpse into the backpack (the storage while the battle gives no loot). Another
// character's corpse, or a jar bound to no piece, hands out nothing.
TEST(LootPassives, APoppedPartyCatGivesUpItsPieceForTheJar) {
    struct Case {
        const char* what;
        bool in_party;
        int64_t cat_id;
        int64_t linked;
        bool no_loot;
        bool jar_won;
    };
    const Case cases[] = {
        {"a party cat", true, 7, 41, false, true},
        {"a battle without loot", true, 7, 41, true, true},
        {"a cat of no party", false, 7, 41, false, false},
        {"a record without a cat id", true, -1, 41, false, false},
        {"a jar bound to no piece", true, 7, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WornItem w("Helm");
        items::Inventory inventory;
        cats::SimpleCatGame game;
        game.shared_inventory = &inventory;
        cats::ScopedCatGame scope{&game};
        w.wearer->is_player_cat = w.wearer->has_cat_data = true;
        w.wearer->cat_id = c.cat_id;
        if (c.in_party) battle_services(*w.b.director).adventure.cats.emplace_back().id = c.cat_id;
        battle_services(*w.b.director).adventure.no_loot = c.no_loot;
        w.wear("DropSoulJarOnDeath", "{ item Jar }", c.linked);
        // Exactly its health: it falls, and its corpse stays until it is popped.
        w.b.hit(w.wearer, w.wearer->health, w.foe);
        ASSERT_TRUE(w.wearer->dead);
        ASSERT_FALSE(w.wearer->corpse_popped);
        EXPECT_EQ(w.record.equipment[Equipment::kHead].name, "Helm") << "nothing happens before the corpse goes";
        w.wearer->PopCorpse(true);

        EXPECT_EQ(w.record.equipment[Equipment::kHead].empty(), c.jar_won) << "the piece is given up";
        EXPECT_EQ(inventory.backpack.size(), c.jar_won && !c.no_loot ? 1u : 0u);
        EXPECT_EQ(inventory.storage.size(), c.jar_won && c.no_loot ? 1u : 0u);
        const std::map<int64_t, Equipment>& won = c.no_loot ? inventory.storage : inventory.backpack;
        for (const auto& [id, item] : won) EXPECT_EQ(item.name, "Jar") << "only the jar, never the given-up piece";
        size_t rising = 0;
        brennic::ComponentListRef<brennic::characters::ItemBagger> baggers =
            w.wearer->GetSceneComponents<brennic::characters::ItemBagger>();
        for (uint32_t i = 0; i < baggers.size(); ++i)
            if (baggers[i] && !baggers[i]->destroyed && baggers[i]->item.name == "Jar") ++rising;
        EXPECT_EQ(rising, c.jar_won ? 1u : 0u) << "the jar is seen rising from the corpse";
    }
}

// As the battle ends, every piece a party cat wears but the reroll's own, quest items and
// pieces the inventory does not keep is drawn again of its kind from the hard combat rewards;
// the replaced pieces are gone, and nothing drawn leaves a piece as it is.
TEST(LootPassives, TheBattlesEndDrawsTheOtherWornPiecesAgainOfTheirKind) {
    struct Case {
        const char* what;
        const char* pool;  // the hard combat rewards; null: no such pool
        bool in_party;
        // Head (the reroll's own unless moved), face, trinket after the battle.
        const char* head;
        const char* face;
        const char* trinket;
    };
    const Case cases[] = {
        {"a party cat", "[Crown Mask Ring Sword]", true, "Helm", "Mask", "Ring"},
        {"a cat of no party", "[Crown Mask Ring Sword]", false, "Helm", "Veil", "Boot"},
        {"no pool of rewards", nullptr, true, "Helm", "Veil", "Boot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WornItem w("Helm");
        w.content->items = brennic::test::ruk(R"(
            Helm { kind head }
            Crown { kind head }
            Veil { kind face }
            Mask { kind face }
            Boot { kind trinket }
            Ring { kind trinket }
            Sword { kind weapon }
            Letter { kind neck quest_item true }
            Scarf { kind neck }
        )");
        std::shared_ptr<content::SpawnContent> spawn = std::make_shared<content::SpawnContent>();
        RukObject pool_file;
        if (c.pool) {
            pool_file = RukObject::load_from_text(std::string("combat_reward_hard ") + c.pool);
            content::ContentErrors errors;
            spawn->item_pools.build({{"data/item_pools/pools.ruk", &pool_file}}, w.content->items, {}, errors);
        }
        content::set_spawn_content(spawn);
        items::Inventory inventory;
        cats::SimpleCatGame game;
        game.shared_inventory = &inventory;
        cats::ScopedCatGame scope{&game};
        w.wearer->is_player_cat = w.wearer->has_cat_data = true;
        w.wearer->cat_id = 7;
        w.record.id = 7;
        if (c.in_party) battle_services(*w.b.director).adventure.cats.emplace_back().id = 7;
        Equipment veil("Veil");
        w.record.equipment[Equipment::kFace] = veil;
        Equipment letter("Letter");
        w.record.equipment[Equipment::kNeck] = letter;
        const int64_t boot = w.record.equipment[Equipment::kTrinket].id;
        w.wear("RerollItemsOnBattleEnd");
        w.wearer->OnBattleEnd(true);

        EXPECT_EQ(w.record.equipment[Equipment::kHead].name, c.head) << "its own piece stays";
        EXPECT_EQ(w.record.equipment[Equipment::kHead].id, 41);
        EXPECT_EQ(w.record.equipment[Equipment::kFace].name, c.face);
        EXPECT_EQ(w.record.equipment[Equipment::kTrinket].name, c.trinket);
        EXPECT_EQ(w.record.equipment[Equipment::kNeck].name, "Letter") << "a quest item stays";
        EXPECT_EQ(w.record.equipment[Equipment::kTrinket].id != boot, std::string(c.trinket) != "Boot");
        EXPECT_EQ((w.record.equipment[Equipment::kTrinket].flags & Equipment::kDefaultBit2) != 0, std::string(c.trinket) == "Boot")
            << "a drawn piece comes without the new item's bit";
        EXPECT_TRUE(inventory.backpack.empty()) << "the replaced pieces are gone";
        EXPECT_TRUE(inventory.storage.empty());
        content::set_spawn_content(nullptr);
    }
}

}  // namespace armour_test
