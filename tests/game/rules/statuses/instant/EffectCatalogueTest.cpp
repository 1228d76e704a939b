// The catalogues of instant effects: each does what its name says to the character it lands on.
#include <gtest/gtest.h>

#include "game/rules/characters/ItemBagger.h"
#include "game/rules/passives/Passive.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/statuses/instant/EffectBoardFixture.h"
#include "tests/game/rules/statuses/instant/ItemBoardFixture.h"

namespace body_cat_boss_test {
namespace {

// One row of the table: arrange prepares a new board, the status lands on F, and holds judges the
// board afterwards.
struct Case {
    const char* what;
    const char* status;
    int amount;
    const char* data;
    // 's', 'm' or 0 (none) applies.
    char source;
    // Says whether the board's hit d goes along with the status. It is separate from source, so a
    // row can have an attacker in the hit and yet no applier.
    bool with_hit;
    std::function<void(Board&)> arrange;
    // Gives back a bool instead of asserting, so the test's loop can report the failure with the
    // state of F.
    std::function<bool(Board&)> holds;
};

// The loop calls arrange for every row, and an empty std::function would throw there, so rows
// without preparation use this one that does nothing.
const auto none = [](Board&) {};

const Case kCases[] = {
    {"the swallowed take the list", "ApplyToConsumed", 1, "{ Bleed 2 }", 's', false, [](Board& w) { w.swallow(w.f, w.m); },
     [](Board& w) { return live_stacks(w.m, "Bleed") == 2 && live_stacks(w.f, "Bleed") == 0; }},
    {"nobody swallowed, nobody takes it", "ApplyToConsumed", 1, "{ Bleed 2 }", 's', false, none,
     [](Board& w) { return live_stacks(w.m, "Bleed") + live_stacks(w.f, "Bleed") + live_stacks(w.s, "Bleed") == 0; }},
    {"an object takes the list from the attacker", "CanApplyToInanimate", 1, "{ Bleed 2 }", 0, true, none,
     [](Board& w) { return live_stacks(w.f, "Bleed") == 2; }},
    {"no hit, no attacker", "CanApplyToInanimate", 1, "{ Bleed 2 }", 's', false, none,
     [](Board& w) { return live_stacks(w.f, "Bleed") == 0; }},
    {"a familiar is caught", "CaptureFamiliar", 1, "", 's', false, none,
     [](Board& w) {
         // The first familiar caught gets index 0, its place in a list that now holds one record.
         // A character that was not caught keeps -1, as the next row checks.
         return w.f->familiar_index == 0 && w.familiars().size() == 1 && live_stacks(w.f, "CapturedFamiliarIcon") == 1;
     }},
    {"the uncapturable stays free", "CaptureFamiliar", 1, "", 's', false, [](Board& w) { w.f->uncapturable = true; },
     [](Board& w) { return w.f->familiar_index == -1 && w.familiars().empty(); }},
    {"a sure chance breaks free", "ChanceToBreakFree", 100, "", 'm', false, [](Board& w) { w.swallow(w.f, w.m); },
     [](Board& w) { return swallowed_characters(w.f).empty() && w.m->grid_object->is_on_grid(); }},
    {"no chance holds", "ChanceToBreakFree", 0, "", 'm', false, [](Board& w) { w.swallow(w.f, w.m); },
     [](Board& w) { return swallowed_characters(w.f) == std::vector<Character*>{w.m}; }},
    {"only the swallowed one breaks free", "ChanceToBreakFree", 100, "", 's', false, [](Board& w) { w.swallow(w.f, w.m); },
     [](Board& w) { return swallowed_characters(w.f) == std::vector<Character*>{w.m}; }},
    {"a tile of another kind", "ChangeTilesUnder", 1, "{ tile [BlankTile GrassTile] }", 's', false,
     [](Board& w) { w.b.lay_bare_ground(); },
     [](Board& w) {
         // F's cell (4, 3) must have turned into the second tile named in the data, while S's cell
         // (3, 3) beside it still has the first. This shows that the change stays under the
         // target.
         return w.b.grid->tile_at({4, 3}, TacticsLayer::Tiles)->type_name() == "GrassTile" &&
                w.b.grid->tile_at({3, 3}, TacticsLayer::Tiles)->type_name() == "BlankTile";
     }},
    {"a weapon copied for the day", "CloneWeaponTemp", 1, "", 's', false, none,
     [](Board& w) {
         // The weapon travels from the applier to the target: the copy is looked for in F's record
         // and the original in S's.
         const Equipment& copy = w.f_record.equipment[Equipment::kWeapon];
         const Equipment& own = w.s_record.equipment[Equipment::kWeapon];
         // The temporary mark and a different id tell the copy from the original. The last check
         // shows that S still has its Sword, so the weapon was copied and not moved.
         return copy.name == "Sword" && (copy.flags & Equipment::kTemporary) && copy.id != own.id && own.name == "Sword";
     }},
    {"a held weapon slot takes no copy", "CloneWeaponTemp", 1, "", 's', false,
     [](Board& w) { w.f_record.equipment[Equipment::kWeapon] = Equipment("Keeper"); },
     [](Board& w) { return w.f_record.equipment[Equipment::kWeapon].name == "Keeper"; }},
    {"the living only wait to vanish", "CorpseVaporizer", 1, "", 's', false, none,
     [](Board& w) { return !w.f->dead && w.f->grid_object->is_on_grid() && w.f->vaporize_pending; }},
    {"a dead body vanishes", "CorpseVaporizer", 1, "", 's', false, [](Board& w) { w.f->Die(true, nullptr, false); },
     [](Board& w) { return w.f->corpse_popped && !w.f->grid_object->is_on_grid(); }},
    {"an indestructible corpse stays", "CorpseVaporizer", 1, "", 's', false,
     [](Board& w) {
         // Both corpse settings are made before Die, so they already hold when the body is left
         // behind.
         w.f->base_corpse_health = 999999;
         w.f->indestructible_corpse = true;
         w.f->Die(true, nullptr, false);
     },
     [](Board& w) { return !w.f->corpse_popped && w.f->grid_object->is_on_grid(); }},
    {"dead at once, without coins, credited to the source", "DeferVaporize", 1, "", 's', false,
     [](Board& w) { w.f->held_coins = 12; },
     [](Board& w) {
         // The 12 coins are gone at the moment of death and the credit goes to S's grid object.
         // The body must still be on the grid: the death comes at once, its disappearance does
         // not.
         return w.f->dead && w.f->held_coins == 0 && w.f->last_damage_source.get() == w.s->grid_object &&
                w.f->grid_object->is_on_grid();
     }},
    {"a parasite takes the slot, cursed", "DestroyEquipmentAndAttachParasite", 1, "{ pool [Leech] }", 's', false,
     [](Board& w) { w.f_record.equipment[Equipment::kWeapon] = Equipment("Sword"); },
     [](Board& w) {
         // F wore a Sword, and the pool holds nothing but the Leech, so the outcome does not
         // depend on a random pick.
         const Equipment& worn = w.f_record.equipment[Equipment::kWeapon];
         return worn.name == "Leech" && worn.IsCursed();
     }},
    {"no parasite onto its own kind", "DestroyEquipmentAndAttachParasite", 1, "{ pool [Sword] }", 's', false,
     [](Board& w) { w.f_record.equipment[Equipment::kWeapon] = Equipment("Sword"); },
     [](Board& w) {
         // The name alone could not tell the old Sword from a new one out of the pool. A parasite
         // comes cursed, as the row above shows, so a Sword without a curse is the one F wore
         // before.
         const Equipment& worn = w.f_record.equipment[Equipment::kWeapon];
         return worn.name == "Sword" && !worn.IsCursed();
     }},
    {"water drunk", "DrinkWater", 1, "", 's', false, none, [](Board& w) { return w.f->drank_water && !w.s->drank_water; }},
    {"twice the size", "Enlarge", 2, "", 's', false, none,
     [](Board& w) {
         // The amount of 2 shows in the stacks of Trample, and the body covers 2 by 2, which is 4
         // cells. No hit goes with this row, so there are no struck cells to pull the anchor away
         // from (4, 3).
         return live_stacks(w.f, "Trample") == 2 && w.f->grid_object->occupied_tiles().size() == 4 &&
                w.f->grid_object->cell == iVec2D{4, 3} && w.f->base_scale == 2.0 && w.f->shadow_size == 2.0;
     }},
    {"a disguise of the target's side", "FactionDisguiseSource", 1, "", 's', false, none,
     [](Board& w) {
         // The disguise lands on the applier, so the search goes through S's passives and expects
         // F's faction, 2. The type id is compared before the static_cast, which would be invalid
         // on a passive of another type.
         for (Passive* p : w.s->get_passives())
             if (!p->removed && p->has_type(FactionDisguise::kTypeId))
                 return static_cast<FactionDisguise*>(p)->faction == 2 && live_stacks(w.f, "FactionDisguise") == 0;
         // S without a live disguise fails the row.
         return false;
     }},
};

TEST(BodyCatAndBossEffects, EachDoesWhatItsNameSaysToTheCharacterItLandsOn) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        // Each row gets its own board, so deaths, swallowed characters and changed equipment do
        // not carry over to the next.
        Board w;
        // The preparation has to come before the status lands, since these effects act at the
        // moment they are applied.
        k.arrange(w);
        // Any letter other than 's' or 'm', such as the 0 of the inanimate row, leaves the status
        // without an applier.
        Character* source = k.source == 's' ? w.s : k.source == 'm' ? w.m : nullptr;
        // An instant effect does its work and leaves no status to hand back, so null is the
        // expected result here and not a sign of failure. EXPECT lets the row go on to its own
        // check.
        EXPECT_EQ(w.land(k.status, k.amount, k.data, source, k.with_hit), nullptr);
        EXPECT_TRUE(k.holds(w)) << k.status << ": dead " << w.f->dead << ", popped " << w.f->corpse_popped << ", on the board "
                                << w.f->grid_object->is_on_grid();
    }
}

}  // namespace
}  // namespace body_cat_boss_test

namespace damage_and_item_effects_test {
namespace {

// Breaking is a flag apart from durability. A wear of 9 takes Sword, Keeper and Anvil all to 0,
// but only the Sword gets this flag.
bool broken(const Equipment& e) { return (e.flags & Equipment::kBroken) != 0; }

// Unlike the rows above, these have no field for the source or the hit: S applies every one of
// them.
struct Case {
    const char* what;
    const char* status;
    int amount;
    const char* data;
    std::function<void(Board&)> arrange;
    std::function<bool(Board&)> holds;
};

// The numbers rest on the board's starting values: weapon durability 5, trinket durability 3 and
// health 20. A wear of 2 leaves the weapon at 5 - 2 = 3, and a wear of 9 stops at 0 instead of
// going to -4. The hit of 4 leaves F at 16.
const Case kCases[] = {
    // A hit of the data's own, dealt by the applier.
    {"a hit of its own", "DoDamage", 1, "{ damage 4 type physical }", none, [](Board& w) { return w.f->health == 16; }},
    {"mana in a range", "ManaGainRange", 1, "{ min 3 max 3 }", [](Board& w) { w.f->mana = 2; },
     [](Board& w) { return w.f->mana == 5; }},
    {"mana from the range's defaults", "ManaGainRange", 1, "", [](Board& w) { w.f->mana = 2; },
     [](Board& w) { return w.f->mana == 2 || w.f->mana == 3; }},
    {"the weapon wears down", "DamageWeapon", 2, "", none,
     [](Board& w) { return w.weapon().durability == 3 && !broken(w.weapon()) && w.trinket().durability == 3; }},
    {"the weapon breaks at none left", "DamageWeapon", 9, "", none,
     [](Board& w) { return w.weapon().durability == 0 && broken(w.weapon()); }},
    {"a weapon kept at none left stays whole", "DamageWeapon", 9, "",
     [](Board& w) { w.weapon() = Equipment("Keeper"); w.weapon().durability = 5; },
     [](Board& w) { return w.weapon().durability == 0 && !broken(w.weapon()); }},
    {"an indestructible weapon never breaks", "DamageWeapon", 9, "",
     [](Board& w) { w.weapon() = Equipment("Anvil"); w.weapon().durability = 5; },
     [](Board& w) { return w.weapon().durability == 0 && !broken(w.weapon()); }},
    {"unlimited uses stay unlimited", "DamageWeapon", 2, "", [](Board& w) { w.weapon().durability = -1; },
     [](Board& w) { return w.weapon().durability == -1; }},
    {"the unwearable mark holds", "DamageWeapon", 2, "", [](Board& w) { w.weapon().flags |= 1 << 11; },
     [](Board& w) { return w.weapon().durability == 5; }},
    {"no amount, no wear", "DamageWeapon", 0, "", none, [](Board& w) { return w.weapon().durability == 5; }},
    {"the trinket breaks at none left", "DamageTrinket", 3, "", none,
     [](Board& w) { return w.trinket().durability == 0 && broken(w.trinket()) && w.weapon().durability == 5; }},
    {"a permanent item on an open slot", "EquipPermanentItem", 1, "Hat", none,
     [](Board& w) {
         // The Hat is of kind head, so it is looked for in the head slot.
         const Equipment& hat = w.record.equipment[Equipment::kHead];
         return hat.name == "Hat" && !(hat.flags & Equipment::kTemporary);
     }},
    {"a temporary item carries its mark", "EquipTemporaryItem", 1, "Hat", none,
     [](Board& w) {
         // The same item in the same slot as in the row above. The temporary flag is the only
         // difference between the two effects.
         const Equipment& hat = w.record.equipment[Equipment::kHead];
         return hat.name == "Hat" && (hat.flags & Equipment::kTemporary);
     }},
    {"a filled slot takes nothing", "EquipPermanentItem", 1, "Sword", [](Board& w) { w.weapon() = Equipment("Keeper"); },
     [](Board& w) { return w.weapon().name == "Keeper"; }},
    {"the spells copied the other way", "CopySpells", 2, "", none,
     [](Board& w) { return w.s->status_stacks("CopiedSpells") == 2 && w.f->status_stacks("CopiedSpells") == 0; }},
    {"a body taken away without a trace", "DeleteObject", 1, "", none,
     [](Board& w) { return w.f->dead && !w.f->grid_object->is_on_grid() && !w.f->last_damage_source.get(); }},
    {"a death that stays a death", "PreventDeathTransforms", 1, "",
     [](Board& w) { w.b.attach("TransformOnDeath", w.f, "Rat"); },
     [](Board& w) {
         // Removed passives can linger in the list, so only a live one counts as a failure.
         for (Passive* p : w.f->get_passives())
             if (!p->removed && p->IsA("TransformOnDeath")) return false;
         return true;
     }},
    // The transformation had silenced its death; with it gone the body splatters again.
    {"a silenced death speaks again", "PreventDeathTransforms", 1, "",
     [](Board& w) { w.b.attach("TransformOnDeathImmediately", w.f, "Rat"); },
     [](Board& w) {
         for (Passive* p : w.f->get_passives())
             if (!p->removed && p->IsA("TransformOnDeathImmediately")) return false;
         // The flag sits on the character and not on the passive, so taking the passive away is
         // not enough: the flag has to be cleared too.
         return !w.f->no_splatter;
     }},
    {"the applier drinks the leech", "FlatLeech", 4, "", [](Board& w) { w.s->health = 10; },
     [](Board& w) { return w.s->health == 14 && w.f->health == 20; }},
    {"fight-wide modifiers start", "CreateGlobalModifiers", 1, "{ Sandstorm 1 AcidRain 2 }", none,
     [](Board& w) { return w.modifiers() == std::vector<std::string>{"Sandstorm", "AcidRain"}; }},
    {"a list names its modifiers", "CreateGlobalModifiers", 1, "[Sandstorm AcidRain]", none,
     [](Board& w) { return w.modifiers() == std::vector<std::string>{"Sandstorm", "AcidRain"}; }},
    {"a weather comes once", "EnableWeather", 1, "Drizzle",
     [](Board& w) { w.b.grid->weathers.clear(); },
     [](Board& w) { return std::count(w.b.grid->weathers.begin(), w.b.grid->weathers.end(), "Drizzle") == 1; }},
};

TEST(DamageAndItemEffects, EachDoesWhatItsNameSaysToTheCharacterItLandsOn) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        // A new board for each row, as wear, breakage and started modifiers would otherwise add
        // up.
        Board w;
        k.arrange(w);
        EXPECT_EQ(w.land(k.status, k.amount, k.data, w.s), nullptr);
        // The weather is landed a second time, because one landing could not show that a repeat
        // adds nothing. The row emptied the list beforehand, so a count of 1 after two landings
        // proves it.
        if (std::string(k.status) == "EnableWeather") w.land(k.status, k.amount, k.data, w.s);
        // Weapon and trinket are printed as durability/flags, which tells a wrong amount of wear
        // from a wrong broken mark.
        EXPECT_TRUE(k.holds(w)) << k.status << ": health " << w.f->health << ", mana " << w.f->mana << ", weapon "
                                << w.weapon().name << " " << w.weapon().durability << "/" << w.weapon().flags
                                << ", trinket " << w.trinket().durability << "/" << w.trinket().flags;
    }
}

}  // namespace
}  // namespace damage_and_item_effects_test
