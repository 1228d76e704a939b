/*
 * Puts characters on the board that stay bound to their maker, and settles that bond when the
 * battle ends or one of them goes. An item-linked familiar carries a tag made from its item's id,
 * and the battle-end hook searches the scene for that tag to decide whether the item breaks. An
 * item that drops off is copied whole before it breaks; the copy rides in the new character's
 * bound_item until it can be handed to the spawner's cat. Both kinds of cat copy keep one order:
 * pre-spawn hook, build, free cell, faction, move, spawn hook, throw.
 */
#include "game/rules/passives/spawns/Familiars.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/spawns/EventSpawners.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace familiar_rules {

constexpr Vec3D kUp{0.0, 0.5, 0.0};

const RukObject& data_of(const Passive& p) { return p.data ? *p.data : RukObject::shared_null; }

// Free-cell searches start from each tile the owner covers, so a large owner gets its familiar
// beside its body and not merely near its anchor cell.
std::vector<iVec2D> owner_cells(const Character& owner) {
    return owner.grid_object ? owner.grid_object->occupied_tiles(owner.position()) : std::vector<iVec2D>{owner.position()};
}

bool hand_over_bound_item(Character& holder, Character& receiver) {
    items::Equipment& item = holder.bound_item;
    if (item.id == -1 || !receiver.cat) return false;
    if (receiver.cat->IsItemSlotOpen(item.GetKind())) {
        // A refused equip ends the hand-over with the item still bound; the shared inventory is
        // tried only when the slot is taken.
        if (!receiver.cat->EquipFromInventory(item, items::Inventory::kAutomatic, false)) return false;
        item = items::Equipment{};
        receiver.recompute_item_effects();
        ai::refresh_buttons_if_its_turn(&receiver);
        return true;
    }
    if (!receiver.access_to_player_inventory) return false;
    items::Inventory* shared = items::current_inventory();
    if (!shared) return false;
    // item is a reference into the holder, so it must be stored before it is blanked; the other
    // way round a blank item would go into the backpack.
    shared->insert_item(item, items::Inventory::kBackpack, -1);
    item = items::Equipment{};
    return true;
}

// The cat copy's record: no cat id, none of the carried-over battle state, and a new id for
// every item it wears, so that what breaks on the copy is never the owner's.
std::unique_ptr<cats::CatData> copy_of_cat(const cats::CatData& cat) {
    auto copy = std::make_unique<cats::CatData>(cat);
    // SpawnCatCloneOnCorpsePopped turns away cats with an id below 0, so a copy that keeps this id
    // leaves no clone behind.
    copy->id = -1;
    copy->ResetCarriedBattleState();
    for (int k = 0; k < cats::EquipmentSlots::kCount; ++k)
        if (!copy->equipment[k].empty()) copy->equipment[k].id = items::next_equipment_id();
    return copy;
}

// A copy of the owner's cat (the owner's definition's character without one) thrown next to it
// on the owner's side, facing as it does; it joins no turn order here.
void spawn_cat_copy(Passive& p) {
    Character* owner = p.owner;
    if (!owner) return;
    const RukObject& d = data_of(p);
    // The tag ends the chain: an owner that carries it makes no copy, and each copy is given it
    // below. Without a tag in the data, a copy that has this passive too can be copied in turn.
    const std::string tag = spawn_rules::chain_tag(d);
    if (!tag.empty() && owner->has_tag(tag)) return;
    const RukObject& object = d.child("object");
    if (object.type != RukObject::Type::String) {
        Logger::warning("a cat copy of " + owner->name + " names no \"object\" to build; none is made", "construction");
        return;
    }
    std::string name = object.string_value;
    // The record is copied before the pre-spawn hook runs, so changes that hook makes to the
    // owner's cat don't reach the copy. The hook itself must precede the build because it can
    // replace the name.
    std::unique_ptr<cats::CatData> copy = owner->cat ? copy_of_cat(*owner->cat) : nullptr;
    owner->OnPreSpawnCharacter(name);
    Scene* scene = p.entity ? p.entity->scene : nullptr;
    if (!scene || scene->shutting_down) return;
    Character* made = copy ? characters::SpawnCharacterFromCatData(name, copy.get(), scene)
                           : characters::SpawnCharacter(name, scene);
    copy.reset();
    if (!made || !made->grid_object) return;
    if (!tag.empty()) spawn_rules::add_hidden_tag(made, tag);
    TacticsGrid* g = p.grid();
    // A missing grid leaves the cell at -1, -1 and takes the same way out as a full board: the
    // character is taken off the grid instead of staying where it was built.
    const iVec2D cell = g ? g->closest_open_tile(owner_cells(*owner), made->grid_object, false) : iVec2D{-1, -1};
    if (!g || !g->in_bounds(cell)) {
        made->grid_object->RemoveFromGrid(true);
        return;
    }
    // Side, cell and facing are settled before OnSpawnCharacter, so whatever reacts to the spawn
    // finds the copy already in place.
    made->base_faction = made->faction = owner->faction;
    made->grid_object->Move(cell, false, false);
    made->Face(owner->facing, true, false);
    made->held_coins = 0;
    owner->OnSpawnCharacter(made, nullptr);
    characters::LobExistingCharacter(made, cell, owner->display_position + kUp, false, 0.5);
}

}  // namespace familiar_rules

// --- Familiars tied to an item ---------------------------------------------------------------

void SpawnItemLinkedFamiliar::OnPreBattleStart() {
    if (!owner) return;
    spawned_for_item = linked_item_id;
    // Item id 42 gives "itemlinktag_42", so familiars of two different items are never mistaken
    // for each other at the battle's end.
    link_tag = "itemlinktag_" + std::to_string(linked_item_id);
    // Set before the first roll: it records that this hook ran, not that a familiar was made.
    spawned = true;
    const RukObject& d = familiar_rules::data_of(*this);
    // For a familiar marked as not good the luck is negated: a bonus of 3 counts as -3 in both the
    // count and the chance, so a lucky owner tends to get fewer.
    const double luck = d.child("good").get_bool_or(true) ? owner->luck_bonus : -owner->luck_bonus;
    const int attempts = spawn_rules::count(d.child("number"), 1, luck);
    TacticsGrid* g = grid();
    for (int i = 0; i < repetitions(attempts); ++i) {
        if (!random_chance_luck(spawn_rules::chance(d), luck, thread_random)) continue;
        Character* made = spawn_rules::build(*this, spawn_rules::thing_name(data, "object", true));
        // A null build means the scene is closing or the name can't be built, so the remaining
        // attempts are dropped; a character without a grid object costs only its own attempt.
        if (!made) return;
        if (!made->grid_object) continue;
        const std::vector<iVec2D> starts = familiar_rules::owner_cells(*owner);
        iVec2D cell{-1, -1};
        if (g)
            cell = made->grid_object->layer == TacticsLayer::Pickups ? g->closest_open_tile(starts, 0, TacticsLayer::Any, false)
                                                                     : g->closest_open_tile(starts, made->grid_object, false);
        if (!g || !g->in_bounds(cell)) {
            made->grid_object->RemoveFromGrid(true);
            continue;
        }
        // Already there when the battle opens: no throw, no place of its own in the turn order.
        made->grid_object->Move(cell, false, false);
        owner->OnSpawnCharacter(made, nullptr);
        queued_hook_acted = true;
        // No handle to the familiar is kept, so this tag is the only way OnBattleEnd can find it.
        spawn_rules::add_hidden_tag(made, link_tag);
    }
}

void SpawnItemLinkedFamiliar::OnBattleEnd() {
    if (!spawned || !owner) return;
    // By default a familiar must be alive to save the item; with break_on_pop_only its corpse is
    // enough while it lies on the grid. One such familiar out of several suffices, and the passive
    // then stays.
    const bool pop_only = familiar_rules::data_of(*this).child("break_on_pop_only").get_bool_or(false);
    for (Character* c : battlefield::scene_characters(*owner))
        if (!c->destroyed && c->has_tag(link_tag) && c->grid_object && !c->grid_object->removed && (pop_only || !c->dead))
            return;
    // Looked up by the id stored before the battle; if the cat no longer wears that item nothing
    // breaks, but the passive is removed all the same.
    if (owner->cat)
        if (items::Equipment* item = owner->cat->equipment.FindById(spawned_for_item)) owner->BreakEquipment(item, true);
    Remove();
}

// --- Items that drop off as a familiar -------------------------------------------------------

void DropAsFamiliarBase::DropAsFamiliar() {
    if (!owner || !owner->cat) return;
    items::Equipment* item = owner->cat->equipment.FindById(linked_item_id);
    // An item already due for destruction doesn't drop again, so a second trigger before it is
    // cleared away makes no second familiar.
    if (!item || item->ShouldBeDestroyed()) return;
    // Copied by value before the break, since the familiar has to carry the item as it was while
    // whole.
    const items::Equipment whole = *item;
    ChanceToBreak(1.0);
    // An indestructible item stays on; the passive is gone all the same.
    if (!item->ShouldBeDestroyed()) return;
    Character* made = spawn_rules::build(*this, spawn_rules::thing_name(data, "object", true, "CharmedFly"));
    if (!made || !made->grid_object) return;
    // The copy is bound only after the throw has found a cell; a character taken off the grid
    // carries nothing.
    if (spawn_rules::throw_near_owner(*this, made, false)) made->bound_item = whole;
}

void DropAsFamiliarOnArmorBreak::OnAppliedStatuses(DamageInstance&) {
    if (owner && owner->shield <= 0) DropAsFamiliar();
}

void DropAsFamiliarOnTookDamage::OnAppliedStatuses(DamageInstance& damage) {
    if (!owner || damage.amount <= 0) return;
    const double chance = spawn_rules::chance(familiar_rules::data_of(*this));
    // Dropping the item is a loss, so the owner's luck goes into the roll negated. A chance of 1
    // or more skips the roll, and no luck can avert it.
    if (chance >= 1.0 || chance > random_luck_roll(-owner->luck_bonus, thread_random)) DropAsFamiliar();
}

void ReturnBoundItemOnBattleEnd::OnBattleEnd() {
    if (!owner || owner->bound_item.empty()) return;
    // The owner here is the familiar and its spawner is the receiver. If the spawner is gone or
    // has no cat, the item stays in bound_item.
    Character* spawner = owner->spawner.get();
    if (!spawner || spawner->destroyed || !spawner->cat) return;
    familiar_rules::hand_over_bound_item(*owner, *spawner);
}

// --- Passives lent to the maker --------------------------------------------------------------

void ApplyPassivesToSpawnerWhileAlive::start() {
    Passive::start();
    Character* spawner = owner ? owner->spawner.get() : nullptr;
    if (!spawner || !data || data->type != RukObject::Type::Object) return;
    for (const RukObject& entry : data->children)
        lent.emplace_back(characters::attach_passive(entry.name, spawner, entry, true));
    // One recompute after the whole list is attached covers all the lent passives.
    spawner->recompute_item_effects();
}

void ApplyPassivesToSpawnerWhileAlive::OnRemove() {
    // The spawner may have lost a lent passive already, so dead handles and removed passives are
    // skipped. The recompute has to follow the removals, or their effects would still be counted.
    for (PooledHandle<Passive>& h : lent)
        if (Passive* p = h.get(); p && !p->removed) p->Remove();
    lent.clear();
    if (Character* spawner = owner ? owner->spawner.get() : nullptr) spawner->recompute_item_effects();
}

// --- Copies of a cat -------------------------------------------------------------------------

void SpawnCatCloneOnCorpsePopped::OnOwnCorpsePop() {
    Character* o = owner;
    TacticsGrid* g = grid();
    if (removed || !o || !o->grid_object || !g || !g->in_bounds(o->position()) || !o->cat || o->cat->id < 0) return;
    director::QuilDirector* campaign = o->director ? director::QuilDirector::live(*o->director) : nullptr;
    if (!campaign || !campaign->cat_database) return;
    // The checks stand before this call so that a refusal leaves no clone made for nothing.
    cats::CatData* clone = campaign->cat_database->CloneCat(o->cat->id, false);
    if (!clone) return;
    // On day 12 the clone's birth day is 11, which makes it one day old.
    clone->birth_day = campaign->current_day - 1;
    clone->level = 0;
    clone->ClearInjuries();
    clone->permanent_stats = cats::CatStats::all(0);
    for (int k : {cats::CatAbilitySlots::kDisorder0, cats::CatAbilitySlots::kDisorder1})
        clone->abilities.passive_slots[static_cast<size_t>(k)] = cats::CatPassiveSlot{};
    std::string name = o->name;
    o->OnPreSpawnCharacter(name);
    Scene* own_scene = entity ? entity->scene : nullptr;
    Character* made = own_scene ? characters::SpawnCharacterFromCatData(name, clone, own_scene) : nullptr;
    if (!made || !made->grid_object) return;
    const iVec2D cell = g->closest_open_tile(familiar_rules::owner_cells(*o), made->grid_object, false);
    // Leaving here also skips the reserve below: a clone that finds no cell doesn't join the party
    // either.
    if (!g->in_bounds(cell)) {
        made->grid_object->RemoveFromGrid(true);
        return;
    }
    made->base_faction = made->faction = o->faction;
    made->grid_object->Move(cell, false, false);
    made->Face(o->facing, true, false);
    made->held_coins = 0;
    o->OnSpawnCharacter(made, nullptr);
    characters::LobExistingCharacter(made, cell, o->display_position + familiar_rules::kUp, false, 0.5);
    // The battle is already running, so the clone needs its own place in the turn order, found by
    // initiative.
    if (auto* control = FindSceneComponent<battlefield::TurnControl>())
        control->AddCharacter(made, battlefield::TurnControl::SpawnIn::initiative, nullptr);
    campaign->reserve.push_back(clone->id);
    made->RefreshDisplayName();
}

void SpawnCatCopyOnBattleStart::OnPreBattleStart() { familiar_rules::spawn_cat_copy(*this); }

void SpawnCatCopyWhenDowned::OnDeath(Character*, const KillerList*) { familiar_rules::spawn_cat_copy(*this); }

}  // namespace brennic::passives
