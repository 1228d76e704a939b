/*
 * Answers electric hits, mana spending, spawning and pickups for passives that trade on metal
 * gear, auras and the bond between a spawner and its spawn. The two conductor passives share one
 * way of counting worn metal, kept in a cache that late_update clears. ElectricArcs turns a
 * caster's mana spending into delayed hits around its owner, while AbsorbManaAura turns it into
 * mana. The spawner passives move or copy gear in a fixed order: read the item, change the
 * characters, then recompute what depends on it.
 */
#include "game/rules/passives/items/ElectricAndManaPassives.h"

#include <algorithm>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/cats/CatStats.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/EquipmentRules.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/items/Pickups.h"
#include "util/memory/ComponentHandle.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using items::Equipment;

namespace {

int32_t sign_of(int32_t v) { return (v > 0) - (v < 0); }

// The owner's worn items that are metal: the definition says so, or lists the "Metal" passive.
int32_t count_metal(const Character* owner) {
    if (!owner || !owner->cat) return 0;
    int32_t n = 0;
    // An item counts once even if its definition both says metal and lists the passive.
    for (const Equipment* e : cats::list_equipped_items(owner->cat->equipment)) {
        const RukObject& def = cats::item_definition(e->name);
        if (def.child("metal").get_bool_or(false) || def.child("passives").contains("Metal")) ++n;
    }
    return n;
}

int32_t counted(int32_t& cache, const Character* owner) {
    // -1 means not counted yet, so a count of 0 is kept like any other. Gear changed after the
    // first question shows only once late_update has cleared the cache.
    if (cache == -1) cache = count_metal(owner);
    return cache;
}

// The cells beside the footprint, no diagonals, each once, inside the board.
std::vector<iVec2D> cells_beside(const Character& c, const TacticsGrid& grid) {
    const iVec2D at = c.position();
    const iVec2D extent = c.footprint_extent();
    // The extent is inclusive, so {0, 0} is one cell and {1, 1} is two by two. Away from the
    // board's edge these have 4 and 8 cells beside them; a single cell in a corner of the board
    // has 2.
    const auto inside_footprint = [&](iVec2D p) {
        return p.x >= at.x && p.y >= at.y && p.x <= at.x + extent.x && p.y <= at.y + extent.y;
    };
    std::vector<iVec2D> out;
    for (int32_t y = at.y; y <= at.y + extent.y; ++y)
        for (int32_t x = at.x; x <= at.x + extent.x; ++x)
            for (iVec2D step : {iVec2D{1, 0}, iVec2D{-1, 0}, iVec2D{0, 1}, iVec2D{0, -1}}) {
                const iVec2D p{x + step.x, y + step.y};
                // A concave corner cannot occur here, but the test for repeats keeps the list
                // unique however the footprint is walked, so no cell gets two arcs.
                if (inside_footprint(p) || !grid.in_bounds(p) || std::find(out.begin(), out.end(), p) != out.end()) continue;
                out.push_back(p);
            }
    return out;
}

}  // namespace

// --- Electricity ---------------------------------------------------------------------------------

// Before the owner's other answers to a blow, so that they see the charge and not the harm.
void LightningRod::OnInit() { priority = -2; }

void LightningRod::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (!damage_detail::ally_check_passes(this, damage, speculative) || !damage.elements.has(Element::electric)) return;
    // The amount is read before NegateHarmful changes the hit. A hit of 3 with 2 stacks gives 6
    // Charge, and an electric hit of 0 or less still gives 1. The product is widened first so that
    // a large hit cannot overflow.
    const int32_t charge =
        damage.amount > 0 ? std::max<int32_t>(1, characters::character_detail::saturate(int64_t(damage.amount) * stacks)) : 1;
    damage.AddEffectStacks("Charge", charge);
    damage.NegateHarmful();
}

// Fight-wide, so that every character its aura reaches is heard.
void ElectricArcs::OnInit() { RegisterGlobal(); }

void ElectricArcs::CharacterInAuraSpendMana(Character* caster, Ability*, int& cost) {
    // Only a real cost sets off arcs, so a free cast does nothing. The cost itself is left
    // unchanged.
    if (cost <= 0 || !caster || !owner || removed) return;
    TacticsGrid* g = grid();
    if (!g) return;
    DamageInstance arc;
    // One id is drawn for the whole burst, so the hits on the different cells all carry the same
    // one.
    arc.id = DamageInstance::NextID();
    arc.type = damage_type::spell;
    arc.amount = stacks;
    arc.AddElement(Element::electric);
    arc.source = caster->grid_object;
    arc.knockback = 0;
    // The callback may run after this method has returned, so it holds handles and asks them again
    // when the particle lands instead of keeping bare pointers.
    const PooledHandle<TacticsGrid> held_grid(g);
    const PooledHandle<Character> held_caster(caster);
    for (iVec2D cell : cells_beside(*owner, *g))
        SpawnSpellParticle(owning_scene(), "WaterConduct", cell, iVec2D{0, 0},
                           [held_grid, held_caster, arc, cell](int64_t) mutable {
                               TacticsGrid* board = held_grid.get();
                               if (!board) return;
                               // Each landing works on its own copy, so the cell and whatever
                               // OnConstructDamage changes do not reach the stored arc.
                               DamageInstance hit = arc;
                               hit.target_cell = cell;
                               if (Character* from = held_caster.get()) from->OnConstructDamage(hit);
                               board->damage_tile(hit, cell);
                           },
                           0.0);
}

void Conductor::late_update() { metal_count = -1; }

void Conductor::OnDealDamage(DamageInstance& damage, Character*, bool) {
    // A hit already marked as conducted gets no bonus from metal.
    if (!damage.elements.has(Element::electric) || damage.elements.has(Element::conducted)) return;
    // The bonus follows the sign of the amount: with 3 metal items and 2 stacks, 5 becomes 11, -5
    // becomes -11, and 0 stays 0.
    damage.amount = characters::character_detail::saturate(int64_t(damage.amount) +
                                                           int64_t(counted(metal_count, owner)) * stacks * sign_of(damage.amount));
}

bool Conductor::IsActive() { return counted(metal_count, owner) > 0; }

void ConductorManaRegen::late_update() { metal_count = -1; }

void ConductorManaRegen::ModifyDerivedStats() {
    // Adds to the stat and does not set it, so other sources of mana regen stand: 2 metal items at
    // 3 stacks give 6 more.
    if (owner) owner->mana_regen += counted(metal_count, owner) * stacks;
}

bool ConductorManaRegen::IsActive() { return counted(metal_count, owner) > 0; }

// --- Mana ----------------------------------------------------------------------------------------

void AbsorbManaAura::CharacterInAuraSpendMana(Character* caster, Ability*, int& cost) {
    // The owner's own spending is left out, so it cannot pay itself back. An ally's cost of 3 at 2
    // stacks gives the owner 6, and the ally still pays in full.
    if (!owner || !caster || caster == owner || !owner->IsAlly(caster, false)) return;
    owner->GainMana(characters::character_detail::saturate(int64_t(stacks) * cost), true);
}

void UncappedMana::ModifyDerivedStats() {
    if (owner) owner->overmana_allowed = true;
}

// --- What a spawner shares -------------------------------------------------------------------------

void TakeWeaponFromSpawner::start() {
    Passive::start();
    Character* from = owner ? owner->spawner.get() : nullptr;
    if (!from || !from->cat || !owner->cat) return;
    // Copied by value, because the slot it came from is about to be emptied and the name and id
    // are needed afterwards.
    const Equipment weapon = from->cat->equipment[Equipment::kWeapon];
    if (weapon.id == -1 || weapon.name.empty()) return;
    // The weapon leaves the spawner before the owner gets it, and a refusal ends the transfer, so
    // it is not held by both. The spawner's item effects are recomputed either way.
    const bool taken = from->cat->UnequipItem(weapon, 4, true);
    from->recompute_item_effects();
    if (!taken) return;
    owner->cat->EquipFromInventory(weapon, 4, false);
    owner->recompute_item_effects();
    // Read back from the slot, since the weapon may not have ended up there; the spawner's
    // passives then get null along with the id the weapon had before.
    Equipment* now_held = owner->cat->equipment[Equipment::kWeapon].empty() ? nullptr : &owner->cat->equipment[Equipment::kWeapon];
    Character* receiver = owner;
    from->for_each_passive([&](Passive* p) { p->OnWeaponTransferred(receiver, now_held, weapon.id); });
}

void SharePickupsWithSpawner::OnCollectPickup(Character* pickup_character, bool primary) {
    // Only the primary collection is shared; passing on the others as well could send a pickup
    // back and forth between sharers.
    if (stacks == 0 || !primary || !pickup_character || !owner) return;
    Character* spawner = owner->spawner.get();
    if (!spawner || spawner == owner || spawner->dead || !spawner->grid_object || spawner->grid_object->removed) return;
    if (spawner->position() == iVec2D{-4000, -4000}) return;
    for (Pickup* pickup : pickup_character->entity->GetComponents<Pickup>()) {
        if (!pickup || pickup->removed) continue;
        // The spawner is added once per pickup, even if this hook runs again for the same one.
        const bool listed = std::any_of(pickup->extra_collectors.begin(), pickup->extra_collectors.end(),
                                        [spawner](const PooledHandle<Character>& h) { return h.get() == spawner; });
        if (!listed) pickup->extra_collectors.emplace_back(spawner);
    }
}

// --- Robots ----------------------------------------------------------------------------------------

void RobotsInheritArmor::OnSpawnCharacter(Character* spawned, Ability*) {
    if (!spawned || !owner || !owner->cat || std::find(spawned->tags.begin(), spawned->tags.end(), "robot") == spawned->tags.end())
        return;
    // The multiplier starts at 1 for the plain effect of the gear, and each enabled bonus passive
    // adds its stacks: two with 1 and 2 stacks make 4.
    int32_t multiplier = 1, set_bonus = 0;
    for (Passive* p : owner->get_passives()) {
        if (!p || p->removed || !p->enabled) continue;
        if (p->IsA("EquipmentPassiveMultiplierBonus")) multiplier += p->stacks;
        if (p->IsA("EquipmentSetBonusBonus")) set_bonus += p->stacks;
    }
    // A missing or non-numeric value counts as 0, and a fraction is cut off, so 2.7 gives 2.
    const auto number = [](const RukObject& v) { return v.type == RukObject::Type::Number ? static_cast<int64_t>(v.number_value) : 0; };
    cats::CatStats stats = cats::CatStats::all(0);
    int64_t shield = 0, divine = 0;
    std::vector<const RukObject*> armour;
    // Weapons and trinkets are not read here. Each worn piece's definition is also remembered,
    // because its passives may be attached at the end.
    for (int slot : {Equipment::kHead, Equipment::kFace, Equipment::kNeck}) {
        const Equipment& item = owner->cat->equipment[slot];
        if (item.empty()) continue;
        const RukObject& def = cats::item_definition(item.name);
        armour.push_back(&def);
        for (int i = 0; i < repetitions(multiplier); ++i) {
            stats.Add(items::ItemStats(item));
            shield += number(def.child("shield"));
            divine += number(def.child("bonus_divine_shield"));
        }
    }
    // An active set counts like one more piece of armour, with its own stats, shields and passives
    // under the same multiplier.
    for (const std::string& set : cats::list_active_item_sets(owner->cat->equipment, set_bonus)) {
        const RukObject& def = cats::item_set_definition(set);
        armour.push_back(&def);
        for (int i = 0; i < repetitions(multiplier); ++i) {
            stats.Add(cats::CatStats::load(def, cats::CatStats::all(0)));
            shield += number(def.child("shield"));
            divine += number(def.child("bonus_divine_shield"));
        }
    }
    for (int i = 0; i < cats::CatStats::kCount; ++i)
        spawned->base_stats[static_cast<size_t>(i)] =
            characters::character_detail::saturate(int64_t(spawned->base_stats[static_cast<size_t>(i)]) + stats[i]);
    // Adding to the base stats leaves current health and mana as they were, so they are raised by
    // hand. A total of 3 in stats[2] gives 12 health; a negative total lowers the base stat
    // without taking any health here.
    if (stats[2] > 0) spawned->health = characters::character_detail::saturate(int64_t(spawned->health) + 4 * int64_t(stats[2]));
    if (stats[5] > 0) spawned->mana = characters::character_detail::saturate(int64_t(spawned->mana) + stats[5]);
    // The stats are recomputed from the new base before the shields are granted.
    spawned->recompute_stats(nullptr, true);
    spawned->GainShield(characters::character_detail::saturate(shield), false);
    spawned->GainDivineShield(characters::character_detail::saturate(divine), false);
    // With one stack the robot gets numbers only; from two stacks it also gets the passives listed
    // by the armour and active sets, each attached as often as the multiplier repeats it.
    if (stacks < 2) return;
    for (const RukObject* def : armour)
        for (const RukObject& entry : def->child("passives"))
            if (entry.exists())
                for (int i = 0; i < repetitions(multiplier); ++i) attach_passive(entry.name, spawned, entry, true);
}

}  // namespace brennic::passives
