// Instant statuses that work on items: a slot's item worn down, an item equipped, found for the
// party or duplicated, and the item abilities made ready again.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace item_rows {

using characters::character_detail::saturate;
using items::Equipment;
using items::Inventory;

// The text of the data: its own value, or the value under the key when it is an object.
std::string data_text(const RukObject& data, const char* key) {
    if (data.type == RukObject::Type::Object) return data.child(key).get_string_or("");
    return data.get_string_or("");
}

// Bit 11 of an item's flags keeps it from wearing down.
constexpr int32_t kUnwearable = 1 << 11;

// Uses taken from the item of one slot; at none left the weapon breaks when its definition lets
// worn-down items go, the trinket whenever it can break at all.
template <int Slot> void wear_down(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    if (!target->cat || amount <= 0) return;
    Equipment& item = target->cat->equipment[Slot];
    if (item.empty() || item.durability < 0 || (item.flags & kUnwearable)) return;
    item.durability = saturate(static_cast<int64_t>(item.durability) - amount);
    if (item.durability > 0) return;
    item.durability = 0;
    const bool breaks = Slot == Equipment::kWeapon ? item.ShouldBeDestroyed() && !item.IsIndestructible()
                                                   : !item.IsIndestructible();
    if (breaks) item.flags |= Equipment::kBroken;
}

// The character whose turn it is sees its buttons again after its items changed.
// A new item of the data's name on the slot its kind fills, when that slot is open; a temporary one
// carries the mark that keeps it out of the inventory once the battle is over.
template <bool Temporary> void equip_item(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat) return;
    Equipment item(data.get_string_or(""));
    if (Temporary) item.flags |= Equipment::kTemporary;
    if (!target->cat->IsItemSlotOpen(item.GetKind())) return;
    if (!target->cat->TryEquipToEmptySlot(item, 5)) return;
    target->recompute_item_effects();
    ai::refresh_buttons_if_its_turn(target);
}

void hand_to_party(Character* shown_from, const Equipment& item, const AdventureState& adventure);

// An item for the party: shown rising from the character, into the backpack (the storage while a
// battle hands out no loot). Only characters with the run's inventory find any, and never in a
// battle of the house.
void find_item(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->access_to_player_inventory || !target->director) return;
    const AdventureState& adventure = battle_services(*target->director).adventure;
    if (adventure.house_defence) return;
    hand_to_party(target, Equipment(data_text(data, "item")), adventure);
}

// The abilities the weapon and trinket give are ready again, except catnip and those that bring
// mana back.
void refresh_non_mana_item_abilities(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    for (Ability* a : target->get_abilities(true)) {
        if (!a) continue;
        const Ability* root = a->root();
        const bool from_item = a->IsWeaponAbility() || a->IsTrinketAbility() ||
                               (root && (root->IsWeaponAbility() || root->IsTrinketAbility()));
        if (!from_item || a->name == "catnip") continue;
        if (a->damage_instance.HasEffect("ManaGain") || a->damage_instance.HasEffect("FillMana")) continue;
        a->Reload();
    }
}

// The party's find: an item shown rising and put where the battle's loot goes.
void hand_to_party(Character* shown_from, const Equipment& item, const AdventureState& adventure) {
    Scene* scene = shown_from->entity ? shown_from->entity->scene : nullptr;
    if (scene && !scene->shutting_down)
        if (characters::ItemBagger* bagger = scene->AddComponent<characters::ItemBagger>(scene->create_entity()))
            bagger->init(item, shown_from->display_position, shown_from);
    if (Inventory* inventory = items::current_inventory())
        inventory->insert_item(item, adventure.no_loot ? Inventory::kStorage : Inventory::kBackpack, -1);
}

// An item rolled from the data's "pool" with the applier's luck; a bird's reward rises from the
// bird. "none" finds nothing.
void find_item_from_pool(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    if (!target->access_to_player_inventory || !target->director) return;
    const AdventureState& adventure = battle_services(*target->director).adventure;
    if (adventure.house_defence || data.get_string_or("") == "none") return;
    const RukObject& pool = data.type == RukObject::Type::Object ? data.child("pool") : RukObject::shared_null;
    const Equipment item(cats::cat_content().RollItemFromDraw(pool, source ? source->luck_bonus : 0.0));
    // Asked of the entity, not of the passives at work: the bird hands its reward out as it dies,
    // when a dead character's list no longer holds it.
    bool from_bird = false;
    if (source && source->entity)
        for (Component* c : source->entity->components)
            if (c && !c->destroyed && c->has_type(Passive::kTypeId) && !static_cast<Passive*>(c)->removed &&
                c->IsA("BirdRewards"))
                from_bird = true;
    hand_to_party(from_bird ? source : target, item, adventure);
}

// A copy, under a new id, of one worn item the cat may part with (not temporary, not marked to stay
// single, no quest item, not the item whose ability dealt the hit).
void duplicate_random_equipped_item(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    if (!target->access_to_player_inventory || !target->cat || !target->director) return;
    const AdventureState& adventure = battle_services(*target->director).adventure;
    if (adventure.house_defence) return;
    const Equipment* dealt_by = damage && damage->ability ? damage->ability->GetSourceItem() : nullptr;
    std::vector<const Equipment*> candidates;
    for (const Equipment* e : cats::list_equipped_items(target->cat->equipment)) {
        if (e->empty() || (e->flags & (Equipment::kTemporary | (1 << 3))) || e->IsQuestItem()) continue;
        if (dealt_by && e->id == dealt_by->id) continue;
        candidates.push_back(e);
    }
    if (candidates.empty()) return;
    Equipment copy = *candidates[static_cast<size_t>(random_index(static_cast<int>(candidates.size()), thread_random))];
    copy.id = Equipment(copy.name).id;
    hand_to_party(target, copy, adventure);
}

constexpr InstantEffect kItemEffects[] = {
    {"DamageTrinket", &wear_down<Equipment::kTrinket>},
    {"DamageWeapon", &wear_down<Equipment::kWeapon>},
    {"DuplicateRandomEquippedItem", &duplicate_random_equipped_item},
    {"EquipPermanentItem", &equip_item<false>},
    {"EquipTemporaryItem", &equip_item<true>},
    {"FindItem", &find_item},
    {"FindItemFromPool", &find_item_from_pool},
    {"RefreshNonManaItemAbilities", &refresh_non_mana_item_abilities},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kItemEffects); ++i) {
        if (i > 0 && !(kItemEffects[i - 1].name < kItemEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kItemEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace item_rows

std::span<const InstantEffect> item_effects() { return item_rows::kItemEffects; }

}  // namespace brennic::passives
