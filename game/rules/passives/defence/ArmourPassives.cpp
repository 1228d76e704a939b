/*
 * Reacts to hits, elements, deaths and the battle's end for passives that mostly belong to a worn
 * item: they soften or block the hit, wear out or break the item, or swap it for another. The link
 * is linked_item_id, which armour::worn_item looks up afresh at each use; it gives null once the
 * item is no longer worn, so callers must test it. Breaking goes through ChanceToBreak,
 * LoseDurability or armour::break_worn, and the last also removes the passive. Passives bound to
 * an element read it from their data in OnInit or start and compare it later with what acts on the
 * owner.
 */
#include "game/rules/passives/defence/ArmourPassives.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/content/DirectorPools.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace armour {

// The kinds from trap to trample are tested as a range, so the order of the damage_type values
// matters: a kind inserted between those two becomes blockable as well.
bool front_blockable_type(int32_t t) {
    return t == damage_type::physical || t == damage_type::physical_spell ||
           (t >= damage_type::trap && t <= damage_type::trample);
}

// Whether the hit travels into the owner's face.
bool from_the_front(const DamageInstance& d, const Character& owner) {
    // A hit with no direction of its own uses the fallback; when both are (0, 0) it has no side
    // and never counts as frontal.
    const iVec2D dir = d.direction.x != 0 || d.direction.y != 0 ? d.direction : d.fallback_direction;
    if (dir.x == 0 && dir.y == 0) return false;
    // A frontal hit travels opposite to the facing: an owner facing (1, 0) is struck in the face
    // by a hit moving along (-1, 0). One match among the directions is enough.
    const iVec2D against{-owner.facing.x, -owner.facing.y};
    for (iVec2D c : directions_towards(dir))
        if (c == against) return true;
    return false;
}

// The knockback is raised to the stacks, not added to them: with 3 stacks a knockback of 1 becomes
// 3 and one of 5 stays 5. With 0 stacks it is left alone.
void block(DamageInstance& d, int stacks) {
    d.blocked = true;
    d.amount = 0;
    if (stacks != 0) d.knockback = std::max(d.knockback, stacks);
}

// The item the passive came with, while the owner's cat wears it.
Equipment* worn_item(const Passive& p) {
    return p.owner && p.linked_item_id >= 0 ? p.owner->FindEquippedItem(p.linked_item_id) : nullptr;
}

// Breaks the worn item (an indestructible one keeps its uses), and the passive goes.
void break_worn(Passive& p) {
    Equipment* item = worn_item(p);
    // With nothing worn the passive stays, as Remove is reached only when there was an item to
    // break.
    if (!item) return;
    if (!item->IsIndestructible()) {
        item->durability = 0;
        item->flags |= Equipment::kBroken;
    }
    p.Remove();
}

std::vector<std::string> set_entries(const Equipment& item) {
    std::vector<std::string> out;
    for (const RukObject& e : item_definition(item.name).child("set")) out.push_back(e.get_string_or(""));
    return out;
}

// Whether a passive of class Immune among the owner's (the dead owner's too) keeps the item whole.
template <class Immune> bool set_protects(Character& owner, const Equipment& item) {
    const std::vector<std::string> entries = set_entries(item);
    if (entries.empty()) return false;
    // An item that lists "*" belongs to every set, so an enabled passive of the class keeps it
    // whole even if that passive names no set.
    const bool wildcard = std::find(entries.begin(), entries.end(), "*") != entries.end();
    bool kept = false;
    owner.for_each_passive_all([&](Passive* p) {
        if (!p->enabled || !p->has_type(Immune::kTypeId)) return;
        const std::string& set = static_cast<const Immune*>(p)->set;
        // The empty name is turned away before the search, so a passive without a set cannot match
        // an empty entry in the item's list.
        if (wildcard || (!set.empty() && std::find(entries.begin(), entries.end(), set) != entries.end())) kept = true;
    });
    return kept;
}

// Here the data itself is the element's name, not an object with an "element" child as in some
// passives below.
Element element_of(const Passive& p) { return str_to_element(p.data ? p.data->get_string_or("none") : "none"); }

}  // namespace armour

void ArmorDamageReduction::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (damage.amount <= 0 || !damage_detail::ally_check_passes(this, damage, speculative)) return;
    const RukObject& d = data ? *data : RukObject::shared_null;
    // The data may be a bare number or an object holding "amount"; anything that is not a number
    // counts as 1.
    const RukObject& amount = d.type == RukObject::Type::Object ? d.child("amount") : d;
    const int32_t by = amount.type == RukObject::Type::Number ? amount.int_value : 1;
    // The subtraction runs in 64 bits, so it cannot overflow. A hit of 5 reduced by 2 leaves 3; a
    // hit of 2 reduced by 5 gives -3, which is raised to 1.
    damage.amount = std::max(1, held(int64_t{damage.amount} - by));
    if (!speculative) LoseDurability();
}

// Wears the item without softening the hit, and unlike ArmorDamageReduction makes no ally check.
void ArmorBreakOnHit::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (damage.amount > 0 && !speculative) LoseDurability();
}

void RockyArmorPassive::OnAppliedStatuses(DamageInstance&) {
    if (!owner || owner->shield > 0 || linked_item_id < 0) return;
    const Equipment* item = armour::worn_item(*this);
    // The name is copied before the break, because the item may no longer be there to ask when the
    // salvage needs it.
    const std::string name = item ? item->name : std::string();
    ChanceToBreak(1.0);
    const Passive* salvage = nullptr;
    if (entity)
        for (Component* c : entity->components)
            if (c && !c->destroyed && c->has_type(class_id::RockyArmorSalvage)) {
                // The first live salvage found sets the chance; further ones bring no extra roll.
                salvage = static_cast<const Passive*>(c);
                break;
            }
    if (!salvage) return;
    const double chance = salvage->data ? salvage->data->child("chance").get_number_or(0.5) : 0.5;
    // The roll stands first in the condition, so a random number is used up even when the owner is
    // no party cat or no item was found.
    if (!random_chance_luck(chance, owner->luck_bonus, thread_random) || !owner->IsPartyCat() || name.empty()) return;
    if (items::Inventory* inventory = items::current_inventory())
        inventory->insert_item(Equipment(name), items::Inventory::kBackpack, owner->cat_id);
}

template <class Derived, int32_t Id>
void DodgePassive<Derived, Id>::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    damage_detail::dodge(this, damage, speculative);
}

template <class Derived, int32_t Id, bool AnyTileOrConducted>
void ShieldPassive<Derived, Id, AnyTileOrConducted>::OnReceivedDamage(DamageInstance& damage, bool) {
    Character* o = this->owner;
    if (!o) return;
    // The speculative flag is not looked at, so a hit that is only being tried out is blocked like
    // a real one.
    bool blocks = armour::front_blockable_type(damage.type) && armour::from_the_front(damage, *o);
    if constexpr (AnyTileOrConducted) {
        // Neither the kind nor the direction of the hit matters for these two cases, so they are
        // blocked from behind too.
        blocks = blocks || (damage.source && damage.source->tile) || damage.elements.has(Element::conducted);
    }
    if (blocks) armour::block(damage, this->stacks);
}

void BreakWhenNoShield::OnAppliedStatuses(DamageInstance&) {
    // The test is on the shield as it stands, not on its loss: an owner that had none to begin
    // with meets it at the first call.
    if (owner && owner->shield <= 0) ChanceToBreak(1.0);
}

void BoneArmorPassive::OnAppliedStatuses(DamageInstance&) {
    if (!owner || owner->shield > 0) return;
    // The search goes over the entity's components rather than the owner's passives, and one
    // marked as destroyed no longer protects the item.
    if (entity)
        for (Component* c : entity->components)
            if (c && !c->destroyed && c->has_type(class_id::BoneArmorDoesntBreak)) return;
    ChanceToBreak(1.0);
}

template <class Derived, int32_t Id>
void SetImmunity<Derived, Id>::OnInit() {
    const RukObject& d = this->data ? *this->data : RukObject::shared_null;
    // The data itself is the set's name. Without it the set stays empty, and then only items
    // listing "*" are protected.
    set = d.get_string_or("");
}
// The template's bodies are in this source file, so a further class built on it needs its own
// instantiation here, or it will not link.
template class SetImmunity<SetBrittleImmune, class_id::SetBrittleImmune>;
template class SetImmunity<SetFragileImmune, class_id::SetFragileImmune>;

void Brittle::OnReceivedDamageReport(const DamageReport& report) {
    // Health and shield losses are added up, so a hit taken wholly by the shield can still break
    // the item.
    if (!owner || report.health_damage + report.shield_damage <= 0 || linked_item_id < 0 || !in_effect()) return;
    // A roll of 0.1 goes on to the break, while exactly 0.25 keeps the item. The roll comes before
    // the protection is checked, so a protected item uses up a random number too.
    if (random_luck_roll(owner->luck_bonus, thread_random) >= 0.25) return;
    Equipment* item = armour::worn_item(*this);
    if (!item || armour::set_protects<SetBrittleImmune>(*owner, *item)) return;
    armour::break_worn(*this);
}

void BrittleDuringElement::OnInit() {
    // The base version must run as well, since it is what keeps the passive active while the owner
    // is dead.
    Brittle::OnInit();
    element = armour::element_of(*this);
}

bool BrittleDuringElement::in_effect() { return owner && owner->get_affecting_elements().has(element); }

// No roll is made here, unlike in Brittle: only in_effect and a set protection stand between the
// owner's death and the break.
void Fragile::OnDeath(Character*, const KillerList*) {
    if (!owner || !in_effect()) return;
    Equipment* item = armour::worn_item(*this);
    if (!item || armour::set_protects<SetFragileImmune>(*owner, *item)) return;
    armour::break_worn(*this);
}

void FragileDuringElement::OnInit() {
    active_while_dead = true;
    element = armour::element_of(*this);
}

bool FragileDuringElement::in_effect() { return owner && owner->get_affecting_elements().has(element); }

void BreakOnElement::OnInit() {
    active_while_dead = true;
    element = armour::element_of(*this);
}

void BreakOnElement::OnElementInfluence(const ElementList& elements) {
    // A passive whose element is none never breaks its item, whatever the list holds.
    if (element != Element::none && elements.has(element)) ChanceToBreak(1.0);
}

void Flammable::OnElementInfluence(const ElementList& elements) {
    if (!elements.has(Element::fire)) return;
    // The break is tried on every influence of fire; `burnt` limits only the burn below to a
    // single time.
    ChanceToBreak(1.0);
    if (burnt || !owner) return;
    burnt = true;
    const PooledHandle<Character> held(owner);
    const int n = stacks;
    // The callback captures a handle to the owner and a copy of the stacks, and nothing of the
    // passive itself, which may have gone with its item by the time it runs.
    schedule_callback(scene, 0.0, [held, n] {
        if (Character* o = held.get()) apply_status("Burn", o, n, nullptr, o, nullptr, false, true);
    });
}

void BreakAtAux::late_update() {
    // With 2 stacks an aux value of 3 holds and 2 breaks the item.
    if (Equipment* item = armour::worn_item(*this); item && item->aux <= stacks) armour::break_worn(*this);
}

void StatusOnBreak::OnBreakEquipment(Equipment* item) {
    if (owner && item && item->id == linked_item_id) ApplyDataStatuses(owner, owner, 1, "statuses", 0);
}

void StatusOnSetPieceBreak::OnBreakEquipment(Equipment* item) {
    if (fired || !owner || !item || !data) return;
    const std::string wanted = data->child("set").get_string_or("");
    bool piece = false;
    for (const std::string& e : armour::set_entries(*item)) piece = piece || e == wanted || e == "*";
    if (!piece) return;
    // Set before the statuses are applied, so that another break caused by them cannot set this
    // off again.
    fired = true;
    // A "statuses" child is applied as it stands. Without one the data itself serves as the list,
    // and its "set" key is excluded because it names the set and not a status.
    const RukObject& listed = data->child("statuses");
    const std::vector<std::string> excluded{"set"};
    ApplyStatusList(listed.exists() ? &listed : data, owner, listed.exists() ? nullptr : &excluded, 1, owner, 0);
}

void RefreshEquipmentAbilityOnElement::OnInit() {
    active_while_dead = true;
    element = data ? str_to_element(data->child("element").get_string_or("none")) : Element::none;
}

void RefreshEquipmentAbilityOnElement::OnElementInfluence(const ElementList& elements) {
    if (!owner || element == Element::none || !elements.has(element) || linked_item_id < 0) return;
    bool reloaded = false;
    for (Ability* a : owner->get_abilities(true)) {
        if (!a || a->source_item_id != linked_item_id) continue;
        // Both counters are noted before Reload and compared afterwards; a change in either one
        // shows that the ability had something to regain.
        const int32_t charges = a->charge_counter, uses = a->uses_this_fight;
        a->Reload();
        reloaded = reloaded || a->charge_counter != charges || a->uses_this_fight != uses;
    }
    // The data is certain to exist here: without it the element would be none and the method would
    // have returned at the top.
    const RukObject& text = data->child("text");
    if (reloaded && text.exists()) ShowTextPopup(text.get_string_or(""));
}

void WeaponsDontLoseDurability::OnRefreshAbility(Ability* ability) {
    // The kind of ability is not tested, so each ability of the owner has its durability cost
    // cleared, whether or not a weapon brings it.
    if (ability && ability->owner == owner) ability->cost_info.durability = 0;
}

}  // namespace brennic::passives

namespace brennic::passives {

namespace {

// Whether a comparison entry ("eq", "gr", "ge", "lt", "le") holds of the value; other keys never do.
bool compare_holds(std::string_view key, int32_t value, double bound) {
    if (key == "eq") return value == bound;
    if (key == "gr") return value > bound;
    if (key == "ge") return value >= bound;
    if (key == "lt") return value < bound;
    if (key == "le") return value <= bound;
    return false;
}

}  // namespace

template <class Derived, int32_t Id, bool Aux>
void ItemValueTransform<Derived, Id, Aux>::start() {
    if (Equipment* item = armour::worn_item(*this))
        item_name = item->name;
    else
        this->Remove();
}

template <class Derived, int32_t Id, bool Aux>
void ItemValueTransform<Derived, Id, Aux>::late_update() {
    // The name is empty when start found no worn item, and then nothing is transformed.
    Equipment* item = item_name.empty() ? nullptr : armour::worn_item(*this);
    if (!item || !this->data) return;
    const int32_t value = Aux ? item->aux : item->durability;
    for (const RukObject& entry : *this->data) {
        // Entries are tried in the data's order, so narrower bounds must come first. With "le" 1
        // before "le" 3, a value of 0 takes the first and 2 the second; the other way round, "le"
        // 1 would never be reached.
        if (!compare_holds(entry.name, value, entry.item(0).get_number_or(0.0))) continue;
        this->owner->TransformEquipment(item_name, entry.item(1).get_string_or(""));
        return;
    }
}

void TransformItemOnElementInfluence::start() {
    if (Equipment* item = armour::worn_item(*this))
        item_name = item->name;
    else
        Remove();
    element = data ? str_to_element(data->child("element").get_string_or("none")) : Element::none;
}

void TransformItemOnElementInfluence::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (speculative || !damage.ability || damage.ability->source_item_id < 0 || damage.ability->source_item_id != linked_item_id)
        return;
    // The mark stays until the next late_update, so an influence that arrives with this hit finds
    // it set.
    skip_this_hit = data->child("exclude_if_source_is_this").get_bool_or(false);
}

void TransformItemOnElementInfluence::late_update() {
    // Cleared before the elements around the owner are read, so an element that still acts on it
    // now turns the item even after a skipped hit.
    skip_this_hit = false;
    if (owner && element != Element::none) {
        const ElementList around = owner->get_affecting_elements();
        if (around.has(element)) OnElementInfluence(around);
    }
}

void TransformItemOnElementInfluence::OnElementInfluence(const ElementList& elements) {
    if (skip_this_hit || item_name.empty() || !owner || element == Element::none || !elements.has(element)) return;
    const std::string into = data->child("item").get_string_or("");
    // An item that already is what it would turn into counts as turned.
    const bool turned = into == item_name || owner->TransformEquipment(item_name, into);
    // The worn item is looked up again after the transform, so that the repair goes to the piece
    // worn now.
    if (turned && data->child("full_repair").get_bool_or(false))
        if (Equipment* now = armour::worn_item(*this)) now->AddDurability(10, false);
}

// These stand after the member bodies because an explicit instantiation covers only the members
// defined by that point.
template class ItemValueTransform<DurabilityTransform, class_id::DurabilityTransform, false>;
template class ItemValueTransform<ItemAuxTransform, class_id::ItemAuxTransform, true>;
template class ShieldPassive<CanShield, class_id::CanShield, true>;
template class ShieldPassive<FaceShield, class_id::FaceShield, false>;
template class DodgePassive<ArmorDodgeChance, class_id::ArmorDodgeChance>;
template class DodgePassive<DodgeChance, class_id::DodgeChance>;
}  // namespace brennic::passives

namespace brennic::passives {

namespace {

using items::Inventory;

// An item of the pool whose kind is the given one: the first of up to 100 draws that is, else
// the last draw all the same.
std::string roll_item_of_kind(const std::string& pool, const std::string& kind, double luck) {
    constexpr int kAttempts = 100;
    const cats::CatContent& cats = cats::cat_content();
    const content::SpawnContent& spawn = content::spawn_content();
    content::DirectorPools* running = content::running_pools();
    // The pools of the running directors take precedence; the plain spawn content serves when
    // there are none.
    const content::ItemPools& pools = running ? running->item_pools(spawn, cats.items) : spawn.item_pools;
    // No such pool draws nothing, and the piece stays as it is.
    if (!pools.HasItemPool(pool)) return {};
    std::string result;
    for (int i = 0; i < kAttempts; ++i) {
        result = pools.RollItem(pool, luck, cats.items, thread_random);
        // An empty kind accepts the first draw, so a piece whose definition names no kind can
        // become one of any kind.
        if (kind.empty() || cats::item_definition(result).child("kind").get_string_or("") == kind) break;
    }
    return result;
}

bool inventory_keeps(const Equipment& e) { return (e.flags & (Equipment::kTemporary | Equipment::kInnate)) == 0; }

}  // namespace

void DropSoulJarOnDeath::OnOwnCorpsePop() {
    if (linked_item_id < 0 || !owner || !owner->cat || owner->cat_id < 0 || !owner->IsPartyCat()) return;
    // The jar below is handed out even if the item is no longer worn; only the unequipping depends
    // on finding it.
    if (const Equipment* worn = armour::worn_item(*this)) {
        // A copy is taken because UnequipItem changes the very equipment that `worn` was found in.
        const Equipment given_up = *worn;
        owner->cat->UnequipItem(given_up, Inventory::kNowhere, true);
    }
    const Equipment jar(data->child("item").get_string_or(""));
    Scene* own_scene = owner->entity ? owner->entity->scene : owning_scene();
    // Only the bagger depends on a running scene; the jar still reaches the inventory when the
    // scene is missing or shutting down.
    if (own_scene && !own_scene->shutting_down)
        if (characters::ItemBagger* bagger = own_scene->AddComponent<characters::ItemBagger>(own_scene->create_entity()))
            bagger->init(jar, owner->display_position, owner);
    const bool no_loot = owner->director && battle_services(*owner->director).adventure.no_loot;
    if (Inventory* inventory = items::current_inventory())
        inventory->insert_item(jar, no_loot ? Inventory::kStorage : Inventory::kBackpack, -1);
}

void RerollItemsOnBattleEnd::OnBattleEnd() {
    if (!owner || !owner->cat || !owner->IsPartyCat()) return;
    cats::CatData& cat = *owner->cat;
    // All names are drawn before the first piece is put on, because EquipItem changes the
    // equipment that this loop walks through.
    std::vector<std::string> drawn;
    for (const Equipment* e : cats::list_equipped_items(cat.equipment)) {
        if (e->id == linked_item_id || e->IsQuestItem() || !inventory_keeps(*e)) continue;
        const std::string kind = cats::item_definition(e->name).child("kind").get_string_or("");
        std::string name = roll_item_of_kind("combat_reward_hard", kind, owner->luck_bonus);
        if (!name.empty()) drawn.push_back(std::move(name));
    }
    for (const std::string& name : drawn) {
        Equipment fresh(name);
        fresh.flags &= ~Equipment::kDefaultBit2;
        const Equipment displaced = cat.EquipItem(fresh, false);
        // Getting the new piece itself back means it was not put on, so there is nothing to tidy
        // up in the inventory.
        if (displaced.id == fresh.id) continue;
        Inventory* inventory = items::current_inventory();
        if (inventory) inventory->remove(fresh.id);
        if (!displaced.empty() && inventory) inventory->insert_item(displaced, Inventory::kNowhere, cat.id);
    }
}

}  // namespace brennic::passives
