// Instant statuses that deal a hit of their own, heal the applier by a leech, give mana, drop a
// coin pile, bring on a weather or fight-wide modifiers, wear down, reload, duplicate or hand out
// items, copy spells back to their applier, clear the player's queued choice, take a body off the
// field without a trace and strip the passives that would turn a death into something else. Each
// is a row of one table, in byte order of the names.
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

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace damage_item_rows {

using characters::character_detail::saturate;
using items::Equipment;
using items::Inventory;

// The text of the data: its own value, or the value under the key when it is an object.
std::string data_text(const RukObject& data, const char* key) {
    if (data.type == RukObject::Type::Object) return data.child(key).get_string_or("");
    return data.get_string_or("");
}

// A hit the data describes, dealt by the source to the target (and, as "damage_tiles" says, to the
// ground under it) after the source's passives had their say. Without a source nobody deals it.
void do_damage(DamageInstance* damage, Character* target, Character* source, int, const RukObject& data) {
    if (!source || !source->grid_object || !target->grid_object) return;
    DamageInstance hit;
    hit.Decode(
        data, source->grid_object,
        [source](const RukObject& v, int fallback, bool quiet) { return source->deval_int(v, fallback, 1, 0, 0, 0, quiet); },
        [source](const RukObject& v, double fallback, bool quiet) { return source->deval(v, fallback, 1, 0, 0, 0, quiet); });
    hit.source = source->grid_object;
    hit.ability = damage ? damage->ability : nullptr;
    hit.target_cell = target->grid_object->cell;
    hit.id = DamageInstance::NextID();
    source->OnConstructDamage(hit);
    target->ReceiveDamage(hit);
    const std::string tiles = data.type == RukObject::Type::Object ? data.child("damage_tiles").get_string_or("none")
                                                                    : std::string("none");
    if (tiles != "all" && tiles != "first") return;
    TacticsGrid* grid = target->grid();
    if (!grid || !target->grid_object) return;
    const std::vector<iVec2D> cells =
        tiles == "all" ? target->grid_object->occupied_tiles() : std::vector<iVec2D>{target->grid_object->cell};
    for (iVec2D c : cells)
        if (TacticsTile* tile = grid->tile_at(c, TacticsLayer::Tiles))
            if (tile->object) tile->object->ReceiveDamage(hit, false);
}

// The data's weather, unless it is on already; nothing on a field without a grid.
void enable_weather(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (TacticsGrid* grid = target->grid()) grid->AddWeather(data.get_string_or(""), false);
}

// Mana from "min" (0) to "max" (1), both included, drawn with the target's luck, shown as it comes.
void mana_gain_range(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const double lo = data.child("min").get_number_or(0.0);
    const double hi = data.child("max").get_number_or(1.0);
    const double roll = random_luck_roll(target->luck_bonus, thread_random);
    target->GainMana(saturate(static_cast<int64_t>(lo) + static_cast<int64_t>(std::trunc(roll * (hi + 1.0 - lo)))), true);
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

// The spells are copied the other way round: the applier takes them from the target.
void copy_spells(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data) {
    if (!source) return;
    apply_status("CopiedSpells", source, amount, &data, target, damage, false, true);
}

// Gone without a trace: nobody is credited, nothing splatters, an indestructible body goes too.
void delete_object(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    target->last_damage_source = PooledHandle<TacticsObject>();
    target->no_splatter = true;
    if (!target->dead) target->Die(true, nullptr, false);
    target->PopCorpse(true);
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

// The passives that would make a death into a transformation or a spawn go.
void prevent_death_transforms(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    static constexpr std::array<const char*, 5> kKinds = {"TransformOnDeath", "TransformOnDeathImmediately",
                                                          "SpawnOnDeath", "MultiSpawnOnDeath", "Divide4OnDeath"};
    const std::vector<Passive*> list = target->get_passives();
    for (Passive* p : list) {
        if (p->removed) continue;
        for (const char* kind : kKinds)
            if (p->IsA(kind)) {
                p->Remove();
                break;
            }
    }
}

// The applier, not the target, is healed by the amount.
void flat_leech(DamageInstance*, Character*, Character* source, int amount, const RukObject&) {
    if (source) source->GainHealth(amount, nullptr, false, false, false, false);
}

// A player's queued choice is dropped; the AI's brains and brainless characters keep theirs.
void canceled_queued_input(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (target->brain && target->brain->IsA("PlayerBrain")) static_cast<ai::PlayerBrain*>(target->brain)->ResetChoice();
}

// Each entry of the data starts a fight-wide modifier of its name on the grid, whose battle start
// runs at once; a name no modifier has is warned of and the rest still start.
void create_global_modifiers(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    TacticsGrid* grid = target->entity ? target->FindSceneComponent<TacticsGrid>() : nullptr;
    if (!grid || !data.exists()) return;
    // An entry of a list, which has no key, names its modifier by its text.
    const auto start = [grid](const RukObject& entry) {
        const std::string name = entry.name.empty() ? entry.get_string_or("") : entry.name;
        if (Passive* p = attach_global_passive(name, grid, entry)) p->OnBattleStart();
    };
    if (data.is_container()) {
        for (const RukObject& entry : data) start(entry);
    } else {
        start(data);
    }
}

// A pile of the amount in coins, thrown onto a random free cell from just above it for the
// applier; the carrying hit cannot strike it.
void spawn_coin_anywhere(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject&) {
    TacticsGrid* grid = target->entity ? target->FindSceneComponent<TacticsGrid>() : nullptr;
    if (!grid) return;
    const iVec2D cell = grid->random_open_tile(nullptr);
    if (!grid->in_bounds(cell)) return;
    Vec3D from{cell.x + 0.5, 0.0, cell.y + 0.5};
    Character* coin = characters::SpawnAndLobCharacter(source, damage ? damage->ability : nullptr, "Coin", cell, from,
                                                       battlefield::TurnControl::SpawnIn::initiative);
    if (!coin) return;
    if (damage && damage->id >= 0 && coin->grid_object) coin->grid_object->received_damage_ids.push_back(damage->id);
    coin->for_each_passive([amount](Passive* p) {
        if (p->has_type(CoinPickup::kTypeId)) p->stacks = amount;
    });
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
    const Equipment item(cats::cat_content().RollItemFromSpec(pool, source ? source->luck : 0.0));
    bool from_bird = false;
    if (source)
        for (Passive* p : source->get_passives())
            if (!p->removed && p->IsA("BirdRewards")) from_bird = true;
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

constexpr InstantEffect kDamageAndItemEffects[] = {
    {"CanceledQueuedInput", &canceled_queued_input},
    {"CopySpells", &copy_spells},
    {"CreateGlobalModifiers", &create_global_modifiers},
    {"DamageTrinket", &wear_down<Equipment::kTrinket>},
    {"DamageWeapon", &wear_down<Equipment::kWeapon>},
    {"DeleteObject", &delete_object},
    {"DoDamage", &do_damage},
    {"DuplicateRandomEquippedItem", &duplicate_random_equipped_item},
    {"EnableWeather", &enable_weather},
    {"EquipPermanentItem", &equip_item<false>},
    {"EquipTemporaryItem", &equip_item<true>},
    {"FindItem", &find_item},
    {"FindItemFromPool", &find_item_from_pool},
    {"FlatLeech", &flat_leech},
    {"ManaGainRange", &mana_gain_range},
    {"PreventDeathTransforms", &prevent_death_transforms},
    {"RefreshNonManaItemAbilities", &refresh_non_mana_item_abilities},
    {"SpawnCoinAnywhere", &spawn_coin_anywhere},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kDamageAndItemEffects); ++i) {
        if (i > 0 && !(kDamageAndItemEffects[i - 1].name < kDamageAndItemEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kDamageAndItemEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace damage_item_rows

std::span<const InstantEffect> damage_and_item_effects() { return damage_item_rows::kDamageAndItemEffects; }

}  // namespace brennic::passives
