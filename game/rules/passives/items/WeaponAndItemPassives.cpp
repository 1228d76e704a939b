/*
 * Reacts to ability refreshes, casts, breaking items and frame updates so that a character's
 * equipment changes its attacks and its attacks or breakages change its equipment. Refresh
 * handlers write into the ability's damage_instance, while break handlers either apply a status
 * list to the owner at once or leave a flag that late_update picks up. Handlers that must
 * recognise a particular item compare equipment ids, with -1 standing for no item. State carried
 * from one call to the next, such as the remembered cast or the ids last seen, lives in the
 * passive itself.
 */
#include "game/rules/passives/items/WeaponAndItemPassives.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "util/core/HeldInt.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using items::Equipment;
using items::Inventory;

namespace {

// Bits of an item's flags that the break handlers test: BoobyTrapItems passes over both,
// StatusOnBreakItem and ReclaimItemOnBreak only over the first.
constexpr int32_t kConsumedMark = 0x40;
constexpr int32_t kThrownMark = 0x200;

int64_t slot_id(const Character* c, int slot) { return c && c->cat ? c->cat->equipment[slot].id : -1; }

// The list under `key`, or the whole data when the data has no such key.
const RukObject* list_or_whole(const RukObject* data, const char* key) {
    // The result points into `data` or is `data` itself, so it lives no longer than the passive's
    // data does.
    if (!data) return nullptr;
    const RukObject& listed = data->child(key);
    return listed.exists() ? &listed : data;
}

}  // namespace

// --- Borrowing from the weapon -----------------------------------------------------------------

void AbilityInheritsWeaponEffects::OnRefreshAbility(Ability* ability) {
    // Other abilities of the owner are refreshed through this handler too; only the one the
    // passive came with may borrow.
    if (!ability || ability != granting_ability || !owner || !owner->cat) return;
    const int64_t weapon = slot_id(owner, Equipment::kWeapon);
    for (Ability* a : owner->get_abilities(false)) {
        // The -1 test matters with an empty weapon slot: the slot's id is then -1 as well, and
        // abilities that come from no item would otherwise match it.
        if (!a || a == ability || a->source_item_id == -1 || a->source_item_id != weapon) continue;
        // Brought up to date first, so that the copy below holds the weapon's present damage and
        // not that of an earlier refresh.
        a->refresh_data();
        weapon_damage = a->damage_instance;
        ability->item_aux = a->item_aux;
        break;
    }
    // When no weapon ability was found, the last damage read still serves, until OnIdleUpkeep
    // clears from_data.
    if (!weapon_damage.from_data) return;
    DamageInstance& own = ability->damage_instance;
    own.elements |= weapon_damage.elements;
    for (const DamageInstance::StatusApplication& e : weapon_damage.effects) own.AddEffect(e);
    // Multiplied in 64 bits and then saturated, so large stacks cannot overflow. With own damage
    // 5, weapon damage 3 and 2 stacks the result is max(5, 6) = 6; the two are never added up.
    own.amount = std::max(own.amount, characters::character_detail::saturate(int64_t(weapon_damage.amount) * stacks));
    own.knockback = std::max(own.knockback, weapon_damage.knockback);
    own.piercing = own.piercing || weapon_damage.piercing;
    own.cant_miss = own.cant_miss || weapon_damage.cant_miss;
}

// Forgotten between decisions: the next refresh reads the weapon the owner then holds.
void AbilityInheritsWeaponEffects::OnIdleUpkeep() { weapon_damage.from_data = false; }

void AddWeaponScaling::OnRefreshAbility(Ability* ability) {
    if (!ability || !owner || !ability->IsWeaponAbility()) return;
    DamageInstance& d = ability->damage_instance;
    // Weapon abilities of any other damage type get no bonus.
    if (d.type != damage_type::physical && d.type != damage_type::physical_spell) return;
    d.BoostDamage(d.ranged ? owner->bonus_ranged_damage : owner->bonus_melee_damage);
}

// --- Weapon attacks cast again -------------------------------------------------------------------

// Before the owner's other passives, so that the cast is remembered as the owner chose it.
void DoubleCastWeapons::OnInit() { priority = -1; }

void DoubleCastWeapons::OnCastAbility(Ability* ability) {
    // A re-cast is not the owner's own decision: it never starts a chain of its own.
    if (!ability || ability->current_action.plain.extra || !ability->IsWeaponAbility()) return;
    // The action is copied because current_action belongs to the ability and the re-casts need the
    // target chosen here. A new cast overwrites whatever was still remembered, count included.
    remembered_ability = ability;
    remembered_action = ability->current_action;
    casts_left = stacks;
}

// Each completion queues at most one re-cast, whose own completion leads back here for the next.
// With 2 stacks the first cast queues one and leaves casts_left at 1, that one queues another and
// leaves 0, and the memory is cleared, so the third completion does nothing.
void DoubleCastWeapons::OnAbilityComplete(Ability*, int repeat_pending) {
    if (!owner) return;
    // Without a weapon ability there is nothing to cast again, so the remaining re-casts are
    // dropped.
    if (!owner->FindAbility("weapon", true)) {
        remembered_ability = nullptr;
        return;
    }
    if (!remembered_ability || repeat_pending != 0) return;
    // OnCastAbility ignores actions marked extra; without the mark every re-cast would reset
    // casts_left and the chain would not end.
    remembered_action.plain.extra = true;
    // A stunned owner queues nothing, yet the count below still goes down, so that re-cast is lost
    // and not postponed.
    if (!owner->has_flag(static_cast<int>(Element::stunned))) {
        TurnAction again = remembered_action;
        Ability& a = *remembered_ability;
        // A tile attack is aimed anew, as its old target may no longer be among the cells it can
        // reach. The nearest by steps along the axes wins: from an aim at (2,3), the cell (4,4) is
        // 3 away and (2,5) is 2 away. Equal distances are settled at random.
        if (a.target_info.target_mode == TargetMode::tile) {
            const std::vector<iVec2D> candidates = a.target_cells();
            const iVec2D aim = again.plain.target;
            const auto distance = [aim](iVec2D c) { return std::abs(c.x - aim.x) + std::abs(c.y - aim.y); };
            int nearest = std::numeric_limits<int>::max();
            for (iVec2D c : candidates) nearest = std::min(nearest, distance(c));
            std::vector<iVec2D> ties;
            for (iVec2D c : candidates)
                if (distance(c) == nearest) ties.push_back(c);
            // Nowhere to strike: the re-cast waits for none, and no count is used.
            if (ties.empty()) return;
            again.plain.target = ties[static_cast<size_t>(random_index(static_cast<int>(ties.size()), thread_random))];
        }
        owner->SetPendingAction(std::move(again));
    }
    if (--casts_left <= 0) remembered_ability = nullptr;
}

// --- Items that break or come into the slots -------------------------------------------------------

void AutoEquipConsumables::OnBreakEquipment(Equipment* item) {
    // Only noted here; late_update fills the slot, and does so only if it finds the slot empty by
    // then.
    if (item && item->GetKind() == Equipment::kTrinket) trinket_broke = true;
}

void AutoEquipConsumables::late_update() {
    Passive::late_update();
    if (!trinket_broke) return;
    // Cleared before the checks below, so one break gives one attempt even if no consumable is
    // found.
    trinket_broke = false;
    if (!owner || !owner->access_to_player_inventory || !owner->cat || !owner->cat->equipment[Equipment::kTrinket].empty())
        return;
    Inventory* inventory = items::current_inventory();
    if (!inventory) return;
    const std::vector<Equipment*> consumables = inventory->get_items(Inventory::kBackpack, [](const Equipment& e) {
        return cats::item_definition(e.name).child("consumable").get_bool_or(false);
    });
    if (consumables.empty()) return;
    // Taken by value, so the item being equipped does not depend on the backpack entry the pointer
    // leads to.
    const Equipment picked = *consumables[static_cast<size_t>(random_index(static_cast<int>(consumables.size()), thread_random))];
    owner->cat->TryEquipToEmptySlot(picked, Inventory::kBackpack);
    owner->recompute_item_effects();
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    // The buttons need redrawing only while the owner is the one taking its turn under a player's
    // brain; the type check is what makes the cast below valid.
    if (control && control->current_character == owner && owner->brain && owner->brain->has_type(ai::PlayerBrain::kTypeId))
        static_cast<ai::PlayerBrain*>(owner->brain)->RefreshButtons();
}

void BoobyTrapItems::OnInit() {
    priority = 1;
    // Items may also break on an owner that has died, and the trap should still go off.
    active_while_dead = true;
}

void BoobyTrapItems::OnRefreshAbility(Ability* ability) {
    if (!ability || !data || !ability->HasTag("weapon_throw")) return;
    for (const RukObject& entry : data->child("on_throw"))
        ability->damage_instance.AddEffect(DamageInstance::DecodeStatusApplication(entry, nullptr, {}, {}));
}

void BoobyTrapItems::OnBreakEquipment(Equipment* item) {
    // A thrown weapon already carries its "on_throw" statuses in the attack, so its breaking does
    // not add "on_break" to them.
    if (!item || !owner || (item->flags & (kConsumedMark | kThrownMark))) return;
    ApplyStatusList(list_or_whole(data, "on_break"), owner, nullptr, 1, owner, 0);
}

void IncreaseItemUsesOnEquip::OnInit() {
    if (!owner || !owner->cat) return;
    // Items held when the passive arrives count as seen and gain nothing.
    weapon_id = slot_id(owner, Equipment::kWeapon);
    trinket_id = slot_id(owner, Equipment::kTrinket);
}

void IncreaseItemUsesOnEquip::late_update() {
    Passive::late_update();
    if (!owner || !owner->cat || removed) return;
    for (auto [slot, seen] : {std::pair{Equipment::kWeapon, &weapon_id}, std::pair{Equipment::kTrinket, &trinket_id}}) {
        Equipment& item = owner->cat->equipment[slot];
        // An emptied slot leaves the seen id as it was, so taking an item off and putting the same
        // one back gives no second use.
        if (item.id < 0 || item.id == *seen) continue;
        *seen = item.id;
        if (item.durability < 0) continue;
        const int32_t most = item.GetMaxDurability();
        // An item with 3 of 5 uses goes to 4 and one with 5 of 5 stays; a single-use item goes
        // from 1 to 2 and is marked extended, being above its maximum. The outer max keeps an item
        // that is already over the cap from losing uses.
        const int32_t cap = most == 1 ? 9 : most;
        item.durability = std::max(item.durability, held(std::min<int64_t>(int64_t{item.durability} + 1, cap)));
        if (item.durability > most) item.flags |= Equipment::kExtended;
        item.flags &= ~Equipment::kBroken;
    }
}

void IncreaseItemUsesOnEquip::OnTransformEquipment(int64_t new_item_id, int64_t old_item_id) {
    Passive::OnTransformEquipment(new_item_id, old_item_id);
    // A transformed item is the same item under a new id; without this late_update would take it
    // for a newly held one and add a use.
    if (weapon_id == old_item_id) weapon_id = new_item_id;
    if (trinket_id == old_item_id) trinket_id = new_item_id;
}

void StatusOnBreakItem::OnBreakEquipment(Equipment* item) {
    if (!item || !owner || (item->flags & kConsumedMark)) return;
    // Unlike the booby traps, this also answers to thrown items that break.
    ApplyStatusList(list_or_whole(data, "statuses"), owner, nullptr, 1, owner, 0);
}

void ReclaimItemOnBreak::OnBreakEquipment(Equipment* item) {
    if (!item || !owner || (item->flags & (Equipment::kTemporary | kConsumedMark))) return;
    const int32_t most = item->GetMaxDurability();
    // Items without a positive maximum have no uses to restore.
    if (most <= 0 || !owner->access_to_player_inventory) return;
    if (owner->director && battle_services(*owner->director).adventure.house_defence) return;
    Inventory* inventory = items::current_inventory();
    if (!inventory) return;
    Equipment copy = *item;
    // With 2 stacks an item of 5 uses returns with 2; with 3 stacks a single-use item returns with
    // 1.
    copy.durability = std::min(stacks, most);
    copy.flags &= ~Equipment::kBroken;
    Scene* own_scene = owner->entity ? owner->entity->scene : nullptr;
    if (own_scene && !own_scene->shutting_down)
        if (characters::ItemBagger* bagger = own_scene->AddComponent<characters::ItemBagger>(own_scene->create_entity()))
            bagger->init(copy, owner->display_position, owner);
    // The copy reaches the backpack whether or not a bagger could be created above.
    inventory->insert_item(copy, Inventory::kBackpack, -1);
}

}  // namespace brennic::passives
