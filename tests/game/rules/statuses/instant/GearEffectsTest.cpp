// Gear effects: each does what its name says to what its target wears.
#include <gtest/gtest.h>

#include "tests/game/rules/statuses/instant/GearBoardFixture.h"

namespace transform_and_gear_effects_test {
namespace {

const auto none = [](Board&) {};

const Case kCases[] = {
    {"a worn item becomes another", "TransformEquipment", 1, "{ from Sword to Keeper }", none,
     [](Board& w) { return w.weapon().name == "Keeper" && w.weapon().id != w.sword_id && w.trinket().name == "Pebble"; }},
    {"the weapon's name does the same for any item", "TransformWeapon", 1, "{ from Pebble to Hat }", none,
     [](Board& w) { return w.trinket().name == "Hat" && w.weapon().name == "Sword"; }},
    {"an item not worn turns nothing", "TransformEquipment", 1, "{ from Hat to Keeper }", none,
     [](Board& w) { return w.weapon().name == "Sword" && w.weapon().id == w.sword_id && w.trinket().name == "Pebble"; }},
    {"the counter of the named slot", "SetItemAux", 1, "{ slot weapon value 7 }", none,
     [](Board& w) { return w.weapon().aux == 7 && w.trinket().aux == 0; }},
    {"the trinket's by default", "SetItemAux", 1, "{ value 4 }", none,
     [](Board& w) { return w.trinket().aux == 4 && w.weapon().aux == 0; }},
    {"no amount sets nothing", "SetItemAux", 0, "{ value 4 }", none, [](Board& w) { return w.trinket().aux == 0; }},
    {"an empty slot has no counter", "SetItemAux", 1, "{ slot head value 4 }", none,
     [](Board& w) { return w.record.equipment[Equipment::kHead].empty() && w.trinket().aux == 0; }},
    {"a weapon of the pool other than the one held", "SwapWeapon", 1, "{ pool [Sword Keeper] }", none,
     [](Board& w) { return w.weapon().name == "Keeper" && (w.weapon().flags & Equipment::kTemporary); }},
    {"a pool of only the held weapon swaps nothing", "SwapWeapon", 1, "{ pool [Sword] }", none,
     [](Board& w) { return w.weapon().id == w.sword_id; }},
    {"a weapon that stays on is not swapped", "SwapWeapon", 1, "{ pool [Keeper] }",
     [](Board& w) { w.weapon() = Equipment("Glue"); }, [](Board& w) { return w.weapon().name == "Glue"; }},
    {"the named slot's item moves to the applier", "StealEquipment", 1, "weapon", none,
     [](Board& w) {
         return w.weapon().empty() && w.thief.equipment[Equipment::kWeapon].id == w.sword_id &&
                w.trinket().name == "Pebble" && w.popups() == std::vector<std::string>{"COMBAT_POPUP_ITEM_STOLEN"};
     }},
    {"any slot but the trinket by default", "StealEquipment", 1, "", none,
     [](Board& w) { return w.weapon().empty() && w.thief.equipment[Equipment::kWeapon].id == w.sword_id &&
                           w.trinket().name == "Pebble"; }},
    {"the trinket only when named", "StealEquipment", 1, "trinket", none,
     [](Board& w) { return w.trinket().empty() && w.thief.equipment[Equipment::kTrinket].name == "Pebble"; }},
    {"no armour to take", "StealEquipment", 1, "armor", none,
     [](Board& w) { return w.weapon().id == w.sword_id && w.thief.equipment[Equipment::kWeapon].empty() && w.popups().empty(); }},
    {"the modifier slot is never taken", "StealEquipment", 1, "modifier", none,
     [](Board& w) { return w.weapon().id == w.sword_id && w.trinket().name == "Pebble"; }},
    {"the applier's slot must be open", "StealEquipment", 1, "weapon",
     [](Board& w) { w.thief.equipment[Equipment::kWeapon] = Equipment("Keeper"); },
     [](Board& w) { return w.weapon().id == w.sword_id && w.thief.equipment[Equipment::kWeapon].name == "Keeper"; }},
    {"an item that stays on stays", "StealEquipment", 1, "weapon", [](Board& w) { w.weapon() = Equipment("Glue"); },
     [](Board& w) { return w.weapon().name == "Glue" && w.thief.equipment[Equipment::kWeapon].empty(); }},
    {"shields back to what the items grant", "ResetArmorShield", 1, "",
     [](Board& w) {
         w.f->shield = 3;
         w.f->divine_shield = 1;
         w.f->item_effect_entries.clear();
         w.f->item_effect_entries.push_back({w.sword_id, "", nullptr, {}, 2, 0});
         // A status an item grants records its stacks, not a shield.
         w.f->item_effect_entries.push_back({w.sword_id, "", nullptr, PooledHandle<Passive>(w.b.attach("AddDamage", w.f, "1")), 5, 0});
     },
     [](Board& w) { return w.f->shield == 2 && w.f->divine_shield == 0; }},
    {"a divine charge an item grants comes back", "ResetArmorShield", 1, "",
     [](Board& w) {
         w.f->shield = 4;
         w.f->item_effect_entries.clear();
         w.f->item_effect_entries.push_back({-1, "Set", nullptr, {}, 0, 1});
     },
     [](Board& w) { return w.f->shield == 0 && w.f->divine_shield == 1; }},
    {"a named injury", "SpecificInjury", 1, "limp", none,
     [](Board& w) { return w.record.GetInjuryCount("limp") == 1 && w.popups() == std::vector<std::string>{"INJURY_LIMP"}; }},
    {"an immune cat takes none", "SpecificInjury", 1, "limp", [](Board& w) { w.b.attach("InjuryImmunity", w.f); },
     [](Board& w) { return w.record.GetTotalInjuryCount() == 0 && w.popups().empty(); }},
};

TEST(TransformAndGearEffects, EachDoesWhatItsNameSaysToWhatItsTargetWears) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Board w;
        w.b.frame();
        c.arrange(w);
        w.b.apply(c.status, w.f, c.amount, c.data, w.s);
        EXPECT_TRUE(c.holds(w));
    }
}

}  // namespace
}  // namespace transform_and_gear_effects_test
