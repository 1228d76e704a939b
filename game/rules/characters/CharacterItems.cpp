// What a character's cat, items and passives put in its ability slots and base stats during a
// battle, and the grants of worn items and item sets (abilities, passives, shields, health),
// each recorded so that it can be withdrawn when its source goes away.
#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/items/EquipmentRules.h"
#include "game/rules/statuses/Status.h"
#include "util/core/HeldInt.h"

namespace brennic::characters {
namespace {

// Rebuilds a character's slots, base stats and worn-item grants from scratch, so the same inputs
// give the same result however often it runs. recompute_item_effects starts from the cat's or the
// definition's own abilities, lets passives and then auras rename them, and swaps just the slots
// whose name changed. On the cat path it then goes through refresh_passives to
// refresh_item_grants, which compares worn items and active sets with the recorded grants.
// RemoveAbility and TakeStoredOrCreateAbility share the stored lists, so an ability can leave a
// slot and return with its counters. The negative slot codes never clash with spells, whose code
// is their index.
constexpr int32_t kMoveSlot = -2, kAttackSlot = -1, kBonusSlot = 4;

// An ability whose counters must survive leaving its slot: a charge or prime cost, payment over
// several turns, a delayed trigger, a use limit per fight, or an X set by a passive. Read from the
// ability itself: those keys live in its cost and target blocks, never at the definition's top.
bool ability_has_running_state(const Ability& a) {
    const CostInfo& k = a.cost_info;
    const std::string x_is = a.def("target").child("X_is").get_string_or("");
    // An ability that came from an item never counts, whatever its costs, so taking the item off
    // retires it instead of storing it.
    return a.source_item_id == -1 &&
           (k.charge != 0 || k.prime != 0 || k.can_pay_over_multiple_turns || a.target_info.delayed_trigger ||
            k.uses_per_fight > 0 || x_is == "set_by_passive" || x_is == "custom");
}

// A missing key or a value that is not a number grants 0, so callers can add the result without
// checking the definition first.
int32_t grant_number(const RukObject& v) { return v.type == RukObject::Type::Number ? v.int_value : 0; }

// The multiplier of an item kind.
int32_t grant_kind_multiplier(const equipment_bonus& m, int32_t kind) {
    // A kind without a multiplier gives 0, which later means no item shield and no passives from
    // it, though the item's ability is still granted.
    switch (kind) {
        case Equipment::kHead: return m.head;
        case Equipment::kFace: return m.face;
        case Equipment::kNeck: return m.neck;
        case Equipment::kWeapon: return m.weapon;
        case Equipment::kTrinket: return m.trinket;
        default: return 0;
    }
}

}  // namespace

bool Character::IsMidMove() const {
    // A component that has not started is never mid-move, so the first recompute is not put off by
    // cells that are not set up yet.
    if (!Component::started) return false;
    if (moving_count >= 1) return true;
    if (!grid_object) return false;
    // A move that has ended (or a turn ended) settles the character on its cell: it is at rest
    // there though the cell it came from stays recorded until it moves again.
    if (settled_cell == grid_object->cell) return false;
    const iVec2D prev = grid_object->previous_cell;
    // A previous cell equal to the current one, or the mark (-5000, -5000), means no step is open.
    // Coming from (3, 4) to (3, 5) without having settled there counts as mid-move.
    const bool at_rest = (prev.x == grid_object->cell.x && prev.y == grid_object->cell.y) || (prev.x == -5000 && prev.y == -5000);
    return !at_rest;
}

void Character::set_ability_item(Ability* ability, int64_t item_id) {
    if (!ability) return;
    // The item is noted in two places that must agree: RemoveAbility looks in the map to tell an
    // item's ability, while ability_has_running_state reads the id on the ability itself.
    ability_item_ids[ability] = item_id;
    ability->source_item_id = item_id;
}

// The cat's own multipliers; in battle the live passives stand in for the slot definitions,
// which the idle upkeep's version of this look-up accounts for.
equipment_bonus Character::equipment_multipliers() const { return cat ? cat->GetEquipmentBonus() : equipment_bonus{}; }

void Character::tell_brains(Ability* old_ability, Ability* new_ability) {
    // Either pointer can be null, and both are when a slot that should be empty already was,
    // because an empty attack or bonus slot goes through the swap on each recompute. The old
    // ability is only stored or retired at this point, so it is reported after its removal.
    if (ability_replaced) ability_replaced(*this, old_ability, new_ability);
}

Ability* Character::TakeStoredOrCreateAbility(const std::string& ability_name, int32_t slot) {
    for (size_t i = 0; i < stored_abilities.size(); ++i) {
        // Both name and slot must match: the same ability stored from another slot keeps its own
        // counters and is not handed out here.
        if (stored_abilities[i]->name != ability_name || stored_ability_slots[i] != slot) continue;
        Ability* a = stored_abilities[i];
        // The last entry fills the gap, in both lists alike, because they are paired by index.
        // With slots 0, 1, -2 stored, taking the first leaves -2, 1; the order of the lists means
        // nothing.
        stored_abilities[i] = stored_abilities.back();
        stored_ability_slots[i] = stored_ability_slots.back();
        stored_abilities.pop_back();
        stored_ability_slots.pop_back();
        a->owner = this;
        a->Reattach();
        return a;
    }
    return create_own_ability(ability_name);
}

Ability* Character::create_own_ability(const std::string& ability_name) {
    // A name known to have no definition is not tried again. Without this, a slot that stays empty
    // because of such a name would attempt the creation on every recompute.
    if (std::find(undefined_abilities.begin(), undefined_abilities.end(), ability_name) != undefined_abilities.end())
        return nullptr;
    Ability* made = CreateAbility(this, ability_name);
    // Only a missing definition is remembered; a creation that failed for another reason is tried
    // again next time.
    if (made == nullptr && abilities::ability_name_undefined(ability_name)) undefined_abilities.push_back(ability_name);
    return made;
}

void Character::RemoveAbility(Ability* ability, int32_t slot) {
    if (!ability) return;
    // A slot of -3 asks for the slot to be looked up: move, attack and bonus first, then the
    // spells by index. It stays -3 when the ability sits in none of them.
    if (slot == -3) {
        slot = ability == basic_move ? kMoveSlot : ability == basic_attack ? kAttackSlot : ability == bonus_ability ? kBonusSlot : -3;
        for (size_t i = 0; slot == -3 && i < spells.size(); ++i)
            if (spells[i] == ability) slot = static_cast<int32_t>(i);
    }
    const bool from_item = ability_item_ids.count(ability) != 0;
    // Item abilities are always retired. Others are stored only if they hold counters that a fresh
    // copy would lose.
    const bool kept = !from_item && ability_has_running_state(*ability);
    // Detached while still in its slot, so it remembers which slot that was.
    if (kept)
        ability->Detach();
    else
        ability->slot_code = ability->GetSlotInfo().slot;
    if (basic_move == ability) basic_move = nullptr;
    if (basic_attack == ability) basic_attack = nullptr;
    if (bonus_ability == ability) bonus_ability = nullptr;
    // The spell is nulled, not erased, so the other spells keep their indices, which serve as
    // their slot codes. A caller that wants the gap closed has to erase it itself.
    std::replace(spells.begin(), spells.end(), ability, static_cast<Ability*>(nullptr));
    std::replace(extra_abilities.begin(), extra_abilities.end(), ability, static_cast<Ability*>(nullptr));
    abilities_changed = true;
    if (kept) {
        // The ability and its slot are added together or not at all, which keeps the paired lists
        // the same length and prevents a second entry for one ability.
        if (std::find(stored_abilities.begin(), stored_abilities.end(), ability) == stored_abilities.end()) {
            stored_abilities.push_back(ability);
            stored_ability_slots.push_back(slot);
        }
        return;
    }
    // What the ability granted ends with it, not when the update gets round to deleting it.
    for (PooledHandle<Passive>& h : ability->bonus_passives)
        if (Passive* p = h.get()) {
            p->Remove();
            p->granting_ability = nullptr;
        }
    ability->bonus_passives.clear();
    // The map is keyed by pointer, so the entry must go before the ability is deleted; a new
    // ability at the same address would otherwise pass for an item's.
    ability_item_ids.erase(ability);
    // An ability is queued for retirement once, even if it is removed twice before the queue is
    // emptied.
    if (std::find(retired_abilities.begin(), retired_abilities.end(), ability) == retired_abilities.end()) {
        retired_abilities.push_back(ability);
        abilities_retired = true;
    }
}

void Character::recompute_item_effects() {
    if (destroyed || (scene && scene->shutting_down)) return;
    // A nested call, or one made in the middle of a move, changes nothing and just leaves the
    // pending mark. The slots and stats therefore still hold their old values when such a call
    // returns.
    if (recomputing || IsMidMove()) {
        item_effects_pending = true;
        return;
    }
    // Every path from here must reach the reset at the end. An early return in between would turn
    // all later calls into pending marks.
    recomputing = true;
    const RukObject& props = definition->child("properties");
    const bool cat_path = cat && !props.child("catdata_ignore_skills").get_bool_or(false);
    std::string bonus = "None";
    if (cat_path) {
        const equipment_bonus m = equipment_multipliers();
        refresh_shown_name();
        CatStats s = cat->GetStats(m, false, false);
        for (const PassiveEntryRecord& r : passive_entries) {
            // Only entries added during play through AddExtraPassive are summed here; they are
            // marked extra and are not part of the cat's own record.
            if (!r.extra) continue;
            const RukObject& d = passive_definition(r.entry->name);
            if (!d.exists()) continue;
            s.Add(CatStats::load(level_key(d, r.entry->level, "stats"), CatStats::all(0)));
            if (const RukObject& sch = level_key(d, r.entry->level, "schadenfreude_scaled_stats"); sch.exists())
                s.Add(CatStats::load(sch, CatStats::all(0)).Scaled(CountDisorders(cat)));
            // The stats are added once for each weightless slot, so a weightless head and neck
            // item together add them twice.
            if (const RukObject& empty = level_key(d, r.entry->level, "empty_armor_scaled_stats"); empty.exists())
                for (int slot : {Equipment::kHead, Equipment::kFace, Equipment::kNeck})
                    if (cat->equipment[slot].IsWeightless()) s.Add(CatStats::load(empty, CatStats::all(0)));
        }
        // The stats are assigned, not added to, so repeated recomputes do not pile up bonuses.
        for (int i = 0; i < kStatCount; ++i) base_stats[static_cast<size_t>(i)] = s[i];
        const std::string own_move = cat->GetMove();
        const std::string own_attack = cat->GetBasicAttack();
        std::string move = own_move, attack = own_attack;
        // The hooks work on copies, so an override lasts only while its passive or aura is there
        // and the cat's own spell list stays as it was.
        std::vector<std::string> names(cat->abilities.spells.begin(), cat->abilities.spells.end());
        for_each_passive([&](Passive* p) {
            p->OverrideBasicAbilities(move, attack);
            p->OverrideBonusAbility(bonus);
            p->OverrideSpells(names);
        });
        // Auras run after the character's own passives and see the names those left, so an aura
        // has the last word on a slot.
        for_each_affecting_aura([&](Passive* p) {
            p->CharacterInAuraOverrideBasicAbilities(this, move, attack);
            p->CharacterInAuraOverrideBonusAbility(this, bonus);
            p->CharacterInAuraOverrideSpells(this, names);
        });
        // On this path a move of "None" leaves the current move in place, unlike the attack and
        // bonus below, which are emptied by it.
        if (!(basic_move && basic_move->name == move) && move != "None") {
            Ability* old = basic_move;
            RemoveAbility(old, kMoveSlot);
            basic_move = TakeStoredOrCreateAbility(move, kMoveSlot);
            // The item is noted only when the final move is still the cat's own. A move lent by a
            // passive must not carry the item's id, or RemoveAbility would retire it and lose its
            // counters.
            if (basic_move && move == own_move && cat->GetMoveItemId() >= 0) set_ability_item(basic_move, cat->GetMoveItemId());
            tell_brains(old, basic_move);
        }
        if (!basic_attack || basic_attack->name != attack) {
            Ability* old = basic_attack;
            RemoveAbility(old, kAttackSlot);
            if (attack != "None") {
                basic_attack = TakeStoredOrCreateAbility(attack, kAttackSlot);
                if (basic_attack && attack == own_attack && cat->GetBasicAttackItemId() >= 0)
                    set_ability_item(basic_attack, cat->GetBasicAttackItemId());
            }
            tell_brains(old, basic_attack);
        }
        // The wanted bonus starts as "None" on every recompute, so the slot empties as soon as no
        // passive or aura names one.
        if (!bonus_ability || bonus_ability->name != bonus) {
            Ability* old = bonus_ability;
            RemoveAbility(old, kBonusSlot);
            if (bonus != "None") bonus_ability = TakeStoredOrCreateAbility(bonus, kBonusSlot);
            tell_brains(old, bonus_ability);
        }
        if (is_player_cat || props.child("allow_passive_spelltransforming").get_bool_or(false)) {
            // Only indices present in both lists are compared. With four names and six spells, the
            // last two, where item abilities are appended, are left alone.
            for (size_t i = 0; i < names.size() && i < spells.size(); ++i) {
                if (spells[i] && spells[i]->name == names[i]) continue;
                Ability* old = spells[i];
                RemoveAbility(old, static_cast<int32_t>(i));
                spells[i] = TakeStoredOrCreateAbility(names[i], static_cast<int32_t>(i));
                tell_brains(old, spells[i]);
            }
        }
        // Grants come before the stats, so the passives and the base health they change are
        // already up to date when recompute_stats runs.
        refresh_passives();
        if (cat_parts_refresh) cat_parts_refresh(*this);
        recompute_stats(casting, true);
    } else {
        // Without usable cat data the definition names the abilities, and only move, attack and
        // bonus are touched: base stats, spells and item grants stay as they are.
        const RukObject& basic_abilities = definition->child("abilities");
        std::string move = basic_abilities.child("move").get_string_or("DefaultMove");
        std::string attack = basic_abilities.child("attack").get_string_or("None");
        // When this is off, hooks are not asked for a bonus and the slot is not replaced, so a
        // bonus ability already there remains.
        const bool can_get_bonus = basic_abilities.child("can_get_bonus").get_bool_or(false);
        for_each_passive([&](Passive* p) {
            p->OverrideBasicAbilities(move, attack);
            if (can_get_bonus) p->OverrideBonusAbility(bonus);
        });
        for_each_affecting_aura([&](Passive* p) {
            p->CharacterInAuraOverrideBasicAbilities(this, move, attack);
            if (can_get_bonus) p->CharacterInAuraOverrideBonusAbility(this, bonus);
        });
        // The slot is taken by reference, so the lambda writes the member itself. A wanted "None"
        // empties the slot, and this includes the move.
        auto replace = [this](Ability*& slot_ability, const std::string& wanted, int32_t slot) {
            if (slot_ability && slot_ability->name == wanted) return;
            Ability* old = slot_ability;
            RemoveAbility(old, slot);
            slot_ability = nullptr;
            if (wanted != "None") slot_ability = TakeStoredOrCreateAbility(wanted, slot);
            tell_brains(old, slot_ability);
        };
        replace(basic_move, move, kMoveSlot);
        replace(basic_attack, attack, kAttackSlot);
        if (can_get_bonus) replace(bonus_ability, bonus, kBonusSlot);
    }
    recomputing = false;
}

void Character::refresh_passives() {
    // Attaching or removing a passive during the refresh may lead back here. The nested call only
    // leaves a mark, since running it would change the grant records while they are being walked.
    if (refreshing_passives) {
        passives_refresh_pending = true;
        return;
    }
    refreshing_passives = true;
    // The same test as the cat path of recompute_item_effects; refresh_item_grants uses the cat
    // without checking it, so it must not run when this is false.
    const bool applies = cat && !definition->child("properties").child("catdata_ignore_skills").get_bool_or(false);
    if (applies) refresh_item_grants();
    refreshing_passives = false;
}

void Character::refresh_item_grants() {
    const equipment_bonus m = equipment_multipliers();
    std::vector<int64_t> items;
    for (const Equipment& e : cat->equipment.slots)
        if (!e.empty()) items.push_back(e.id);
    const std::vector<std::string> sets = list_active_item_sets(cat->equipment, m.set_bonus);
    std::vector<int64_t> kept_ids;
    std::vector<std::string> kept_sets;
    // Records whose source is still there are kept and their source noted, so it is not granted a
    // second time below. The index advances only for kept records, because an erase moves the next
    // one into the same place.
    for (size_t i = 0; i < item_effect_entries.size();) {
        ItemEffectRecord& r = item_effect_entries[i];
        const bool item_there = std::find(items.begin(), items.end(), r.item_id) != items.end();
        const bool set_there = std::find(sets.begin(), sets.end(), r.set_name) != sets.end();
        if (item_there || set_there) {
            if (r.item_id >= 0) kept_ids.push_back(r.item_id);
            if (!r.set_name.empty()) kept_sets.push_back(r.set_name);
            ++i;
            continue;
        }
        if (Passive* p = r.passive.get()) {
            // A status can hold stacks from several sources, so only the recorded amount is taken
            // off; a plain passive belongs to this record alone and goes entirely.
            if (p->IsStatus())
                static_cast<Status*>(p)->SubtractStacks(r.amount, true);
            else
                p->Remove();
        }
        if (r.ability) {
            auto it = std::find(spells.begin(), spells.end(), r.ability);
            if (it != spells.end()) {
                // The index has to be taken before RemoveAbility, which nulls the slot and makes
                // the pointer impossible to find. The erase then closes the gap, since the slot
                // existed only for this grant.
                const ptrdiff_t index = it - spells.begin();
                RemoveAbility(r.ability, static_cast<int32_t>(index));
                spells.erase(spells.begin() + index);
            }
        }
        item_effect_entries.erase(item_effect_entries.begin() + static_cast<ptrdiff_t>(i));
    }
    auto record_passives = [this](const RukObject& list, int64_t item_id, const std::string& set, int32_t times) {
        for (const RukObject& child : list) {
            if (!child.exists()) continue;
            // Each attached copy gets its own record, so it can be withdrawn by itself. A
            // multiplier of 2 on a list of three passives makes six records, and a multiplier of 0
            // makes none.
            for (int32_t n = 0; n < times; ++n) {
                Passive* p = attach_passive(child.name, this, child, false);
                if (!p) continue;
                if (item_id >= 0) p->linked_item_id = item_id;
                item_effect_entries.push_back({item_id, set, nullptr, PooledHandle<Passive>(p), p->stacks, 0});
            }
        }
    };
    for (int64_t item_id : items) {
        if (std::find(kept_ids.begin(), kept_ids.end(), item_id) != kept_ids.end()) continue;
        Equipment* item = cat->equipment.FindById(item_id);
        if (!item) continue;
        const RukObject& def = item_definition(item->name);
        const RukObject& ability_value = def.child("ability");
        // Only a plain value is read as an ability name; a block or a missing key gives the item
        // no ability of its own.
        std::string ability_name = ability_value.type == RukObject::Type::String || ability_value.type == RukObject::Type::Number ||
                                           ability_value.type == RukObject::Type::Bool
                                       ? ability_value.get_string_or("")
                                       : "";
        const RukObject* bonus_passives = nullptr;
        if (def.child("str_aux_is_copy_item_active").get_bool_or(false) && item_definition(item->str_aux).exists())
            ability_name = item_definition(item->str_aux).child("ability").get_string_or("");
        // This check comes second, so a copied ability wins over a copied item's active. If the
        // copied name has no definition, the ability chosen so far stands.
        if (def.child("str_aux_is_copy_ability").exists() && cat_content().ability_definitions.child(item->str_aux).exists()) {
            ability_name = item->str_aux;
            bonus_passives = &def.child("str_aux_is_copy_ability").child("bonus_passives");
        }
        if (!ability_name.empty()) {
            // A fresh ability is always made here: item abilities are never stored, so there is no
            // earlier one to take back.
            if (Ability* a = CreateAbility(this, ability_name)) {
                set_ability_item(a, item_id);
                if (bonus_passives)
                    for (const RukObject& child : *bonus_passives)
                        if (Passive* p = attach_passive(child.name, this, child, false)) {
                            // The link goes both ways, and these passives get no record of their
                            // own: RemoveAbility removes them along with the ability.
                            p->granting_ability = a;
                            a->bonus_passives.emplace_back(p);
                        }
                spells.push_back(a);
                item_effect_entries.push_back({item_id, "", a, {}, 0, 0});
            }
        }
        const int32_t n = std::max(grant_kind_multiplier(m, item->GetKind()), 0);
        int32_t shield_gain = ItemShield(*item) * n;
        int32_t divine_gain = ItemDivineShield(*item) * n;
        const RukObject& copied = passive_definition(item->str_aux);
        const bool copies_passive = def.child("str_aux_is_copy_passive").get_bool_or(false) && copied.exists();
        if (copies_passive) {
            // The copied passive's shield is added after the multiplier and is not scaled by it.
            // An item shield of 3 with multiplier 2 and a copied shield of 4 gives 3 * 2 + 4 = 10,
            // and with multiplier 0 still 4.
            shield_gain += grant_number(level_key(copied, 1, "shield"));
            divine_gain += grant_number(level_key(copied, 1, "divine_shield"));
        }
        GainShield(shield_gain, false);
        GainDivineShield(divine_gain, false);
        // This record is written even when both gains are 0. It marks the item as handled; without
        // it, an item that grants nothing else would be processed again on every refresh.
        item_effect_entries.push_back({item_id, "", nullptr, {}, shield_gain, divine_gain});
        RukObject granted;
        granted.type = RukObject::Type::Object;
        for (const RukObject& c : def.child("passives")) granted.children.push_back(c);
        if (def.child("str_aux_is_copy_item_passive").get_bool_or(false) && item_definition(item->str_aux).exists()) {
            for (const RukObject& c : item_definition(item->str_aux).child("passives")) granted.children.push_back(c);
        } else if (def.child("str_aux_is_copy_passive").exists() && copied.exists()) {
            for (const RukObject& c : level_key(copied, 1, "passives")) granted.children.push_back(c);
        }
        // The passives keep pointing at their data: park the merged list where it outlives them.
        granted_passive_lists.push_back(std::make_unique<RukObject>(std::move(granted)));
        // The list is read from its parked place because the local one has been moved from. Each
        // list is its own allocation, so its address holds while the vector grows.
        record_passives(*granted_passive_lists.back(), item_id, "", n);
    }
    for (const std::string& set : sets) {
        if (std::find(kept_sets.begin(), kept_sets.end(), set) != kept_sets.end()) continue;
        const RukObject& def = item_set_definition(set);
        if (def.child("ability").exists()) {
            if (Ability* a = CreateAbility(this, def.child("ability").get_string_or(""))) {
                spells.push_back(a);
                item_effect_entries.push_back({-1, set, a, {}, 0, 0});
            }
        }
        // The multiplier scales shields and passives but not the ability, which is granted once. A
        // set shield of 5 with multiplier 2 gives 10.
        const int32_t times = std::max(m.sets, 0);
        const int32_t shield_gain = grant_number(def.child("shield")) * times;
        const int32_t divine_gain = grant_number(def.child("divine_shield")) * times;
        GainShield(shield_gain, false);
        GainDivineShield(divine_gain, false);
        // As with items, the record is written even for zero gains so that the set is recognised
        // as already granted. The item id of -1 tells it from an item's record.
        item_effect_entries.push_back({-1, set, nullptr, {}, shield_gain, divine_gain});
        record_passives(def.child("passives"), -1, set, times);
    }
    // Base health starts again from the template each time, so the additions below do not
    // accumulate. The sum is made in 64 bits and then brought back into int range.
    base_health = held(int64_t{base_health_template} + cat->GetExtraMaxHealth(m));
    for (const PassiveEntryRecord& r : passive_entries) {
        if (!r.extra) continue;
        const RukObject& d = passive_definition(r.entry->name);
        if (d.exists()) base_health += grant_number(level_key(d, r.entry->level, "max_health"));
    }
}

void Character::AddExtraPassive(CatPassiveSlot entry) {
    if (entry.name == "None") return;
    PassiveEntryRecord r;
    // The entry lives on the heap because the attached passives are given its address, which must
    // not change when the record moves into the vector.
    r.entry = new CatPassiveSlot(std::move(entry));
    r.extra = true;
    r.owner = this;
    r.passives = attach_entry_passives(r.entry);
    if (const RukObject& d = passive_definition(r.entry->name); d.exists()) {
        // The shields are given once, here. The stats and maximum health of the entry are instead
        // read again on every recompute, which finds them through the extra mark.
        GainShield(grant_number(level_key(d, r.entry->level, "shield")), false);
        GainDivineShield(grant_number(level_key(d, r.entry->level, "divine_shield")), false);
    }
    // The record must be in the list before the recompute, which walks the list to add its stats
    // and health. In the middle of a move that recompute is put off, so the shields arrive before
    // the stats.
    passive_entries.push_back(std::move(r));
    recompute_item_effects();
}

}  // namespace brennic::characters
